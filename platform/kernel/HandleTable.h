// HANDLE values for the kernel objects of one machine.
//
// Values are never reused, so a stale handle is reported as ERROR_INVALID_HANDLE instead of
// reaching whichever object came next.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/kernel/KernelObject.h"
#include "win/types.h"

namespace platform {

class HandleTable {
 public:
  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // A new handle naming `object`.
  HANDLE Add(std::shared_ptr<KernelObject> object);
  // The object a handle names; null for a value that is not an open handle.
  std::shared_ptr<KernelObject> Find(HANDLE handle) const;
  template <class T>
  std::shared_ptr<T> Find(HANDLE handle) const {
    return std::dynamic_pointer_cast<T>(Find(handle));
  }
  // Closes a handle; false when it is not open. Calls OnLastHandleClosed when it was the last.
  bool Close(HANDLE handle);
  // Open handles, for tests that look for leaks.
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<UINT_PTR, std::shared_ptr<KernelObject>> handles_;
  UINT_PTR next_ = 0x40;
};

}  // namespace platform
