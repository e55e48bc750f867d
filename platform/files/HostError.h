// Windows error codes for the host's errno values.
#pragma once

#include "win/types.h"

namespace platform {

DWORD WindowsErrorFromErrno(int error);

}  // namespace platform

#include "win/errors.h"

namespace platform {

// Sets the calling thread's last error and returns `result`: the failure path of a Windows function.
template <class T>
T FailWith(DWORD error, T result) {
  SetLastError(error);
  return result;
}

}  // namespace platform
