// What a kernel object implements to take DeviceIoControl requests.
#pragma once

#include <span>

#include "win/types.h"

namespace platform {

class DeviceControlTarget {
 public:
  // `output` is the caller's buffer, as large as the caller said: read it (it may carry data in)
  // and write at most its size. Returns a Windows error code with the bytes returned.
  virtual DWORD DeviceControl(DWORD code, std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned) = 0;

 protected:
  ~DeviceControlTarget() = default;
};

}  // namespace platform
