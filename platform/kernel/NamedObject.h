// Creating an object that may carry a name, as CreateEventW and CreateMutexW do.
#pragma once

#include <memory>
#include <string_view>

#include "platform/kernel/Kernel.h"
#include "win/errors.h"

namespace platform {

// A handle to a new T, or, when `name` names a live object, to that object with the last error
// ERROR_ALREADY_EXISTS (null with ERROR_INVALID_HANDLE when that object is not a T). The last
// error is ERROR_SUCCESS after making a new object, so callers can tell the two apart.
template <class T, class Make>
HANDLE CreateNamed(LPCWSTR name, Make make) {
  Kernel& kernel = Kernel::Current();
  if (name == nullptr || *name == u'\0') {
    HANDLE handle = kernel.Handles().Add(make(kernel));
    SetLastError(ERROR_SUCCESS);
    return handle;
  }
  const std::u16string_view text(name);
  if (text.size() > MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  bool existed = false;
  auto object = kernel.Named(text, [&] { return std::shared_ptr<KernelObject>(make(kernel)); }, existed);
  if (!std::dynamic_pointer_cast<T>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HANDLE handle = kernel.Handles().Add(std::move(object));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace platform
