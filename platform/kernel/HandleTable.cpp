/*
 * Maps handle values to shared objects under mutex_, and counts in each object how many handles
 * name it, so that closing the last one can notify the object.
 */
#include "platform/kernel/HandleTable.h"

namespace platform {

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  // Counted before the handle can be found, so a Close can't take the count below zero.
  object->handles_.fetch_add(1);
  std::lock_guard<std::mutex> lock(mutex_);
  const UINT_PTR value = next_;
  next_ += 4;
  handles_.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Find(HANDLE handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handles_.find(reinterpret_cast<UINT_PTR>(handle));
  return it == handles_.end() ? nullptr : it->second;
}

bool HandleTable::Close(HANDLE handle) {
  std::shared_ptr<KernelObject> object;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handles_.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == handles_.end()) return false;
    object = std::move(it->second);
    handles_.erase(it);
  }
  // fetch_sub returns the earlier count, so 1 means this was the last handle. The callback runs
  // with mutex_ released and may use the table itself; the local pointer keeps the object alive
  // meanwhile.
  if (object->handles_.fetch_sub(1) == 1) object->OnLastHandleClosed();
  return true;
}

std::size_t HandleTable::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handles_.size();
}

}  // namespace platform
