/*
 * Maps numeric handle values to shared objects and takes a whole subtree out of the table when its
 * root is closed. The table's mutex covers lookups and edits only: Close gathers the handles under
 * it and closes them after letting go, since that waits for callbacks which may use the table
 * themselves. Threads given to Keep are joined at the end of a successful Close and in the
 * destructor.
 */
#include "platform/net/InternetHandles.h"

#include <algorithm>

#include "platform/net/HttpRequest.h"
#include "win/errors.h"

namespace platform {

InternetHandles::~InternetHandles() {
  std::vector<HINTERNET> left;
  {
    // Values are gathered first because Close takes this mutex and erases from open_, which would
    // upset the loop.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [value, handle] : open_)
      if (!handle->Parent()) left.push_back(handle->Value());
  }
  // Every handle descends from a session, so closing the sessions closes all.
  for (HINTERNET value : left) Close(value);
  JoinKept();
}

HINTERNET InternetHandles::Add(std::shared_ptr<InternetHandle> handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Closing does not lower next_, so a closed handle's value is not given to the next one: after
  // 0xCC0004 comes 0xCC0008.
  const DWORD_PTR value = next_;
  next_ += 4;
  handle->SetValue(reinterpret_cast<HINTERNET>(value));
  open_.emplace(value, std::move(handle));
  return reinterpret_cast<HINTERNET>(value);
}

std::shared_ptr<InternetHandle> InternetHandles::Find(HINTERNET value) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = open_.find(reinterpret_cast<DWORD_PTR>(value));
  if (it == open_.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

template <class T>
std::shared_ptr<T> InternetHandles::FindAs(HINTERNET value) const {
  auto handle = Find(value);
  if (!handle) return nullptr;
  auto typed = std::dynamic_pointer_cast<T>(handle);
  // Set only when the handle exists but has another class; a failed lookup keeps the error from
  // Find.
  if (!typed) SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  return typed;
}

// The template's body is in this file, so a type used elsewhere must be listed here or the program
// does not link.
template std::shared_ptr<InternetHandle> InternetHandles::FindAs(HINTERNET) const;
template std::shared_ptr<InternetSession> InternetHandles::FindAs(HINTERNET) const;
template std::shared_ptr<InternetConnection> InternetHandles::FindAs(HINTERNET) const;
template std::shared_ptr<HttpRequest> InternetHandles::FindAs(HINTERNET) const;

bool InternetHandles::Close(HINTERNET value) {
  std::vector<std::shared_ptr<InternetHandle>> closing;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = open_.find(reinterpret_cast<DWORD_PTR>(value));
    if (it == open_.end()) return false;
    // A copy, not a reference: it must outlive the erase of its own entry below.
    const std::shared_ptr<InternetHandle> root = it->second;
    for (auto child = open_.begin(); child != open_.end();) {
      if (child->second->Descends(*root)) {
        closing.push_back(child->second);
        child = open_.erase(child);
      } else {
        ++child;
      }
    }
    open_.erase(reinterpret_cast<DWORD_PTR>(value));
    // Deepest first: requests before their connections.
    std::stable_sort(closing.begin(), closing.end(), [](const auto& a, const auto& b) {
      // Relies on the order Session, Connection, Request in Kind; reordering the enum would close
      // parents before their children.
      return a->GetKind() > b->GetKind();
    });
    closing.push_back(root);
  }
  for (const auto& handle : closing) handle->Close();
  JoinKept();
  return true;
}

void InternetHandles::Keep(std::thread worker) {
  std::lock_guard<std::mutex> lock(mutex_);
  kept_.push_back(std::move(worker));
}

void InternetHandles::JoinKept() {
  std::vector<std::thread> kept;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // One still running its own close is left for later.
    for (auto it = kept_.begin(); it != kept_.end();) {
      // A callback on a transfer thread may close a handle and so arrive here on a kept thread,
      // and a thread cannot join itself.
      if (it->get_id() == std::this_thread::get_id()) {
        ++it;
      } else {
        kept.push_back(std::move(*it));
        it = kept_.erase(it);
      }
    }
  }
  // Joined with the mutex free, as a worker may still need the table before it ends.
  for (auto& worker : kept) worker.join();
}

size_t InternetHandles::OpenCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_.size();
}

}  // namespace platform
