/*
 * Delivers status callbacks for a handle and shuts the handle down in step with them. One mutex
 * guards the callback, the closed flag and the list of threads now inside a callback. Notify
 * checks and registers under it, then calls out with it released; Close sets the flag, stops the
 * work and waits until the list names no other thread.
 */
#include "platform/net/InternetHandle.h"

#include <algorithm>
#include <utility>

namespace platform {

InternetHandle::InternetHandle(Kind kind, std::shared_ptr<InternetHandle> parent, DWORD_PTR context)
    : kind_(kind), parent_(std::move(parent)), context_(context) {
  if (parent_) callback_ = parent_->Callback();
}

bool InternetHandle::Descends(const InternetHandle& ancestor) const {
  for (const InternetHandle* up = parent_.get(); up != nullptr; up = up->parent_.get())
    if (up == &ancestor) return true;
  return false;
}

INTERNET_STATUS_CALLBACK InternetHandle::SetCallback(INTERNET_STATUS_CALLBACK callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(callback_, callback);
}

INTERNET_STATUS_CALLBACK InternetHandle::Callback() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return callback_;
}

void InternetHandle::Notify(DWORD status, LPVOID information, DWORD length) {
  INTERNET_STATUS_CALLBACK callback = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Testing closed_ and listing the thread under one lock leaves no gap: Close either finds the
    // id and waits, or has set the flag and the callback is skipped.
    if (closed_ || callback_ == nullptr || context_ == 0) return;
    callback = callback_;
    inCallback_.push_back(std::this_thread::get_id());
  }
  callback(value_, context_, status, information, length);
  std::lock_guard<std::mutex> lock(mutex_);
  // Takes out one entry only. A callback that causes another Notify on the same thread has its id
  // listed twice, and the outer call still needs its own.
  inCallback_.erase(std::find(inCallback_.begin(), inCallback_.end(), std::this_thread::get_id()));
  callbackEnded_.notify_all();
}

void InternetHandle::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    closed_ = true;
  }
  // Runs unlocked, because work that is ending may still call Notify or Closed, which take the
  // mutex.
  Stop();
  // A callback that closes its own handle must not wait for itself.
  std::unique_lock<std::mutex> lock(mutex_);
  callbackEnded_.wait(lock, [this] {
    return std::all_of(inCallback_.begin(), inCallback_.end(),
                       [](std::thread::id id) { return id == std::this_thread::get_id(); });
  });
}

bool InternetHandle::Closed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace platform
