/*
 * Passes a device request to the kernel object behind the handle and turns the Windows error code
 * it returns into a BOOL and a last error.
 */
#include <span>

#include "platform/audio/DeviceControlTarget.h"
#include "platform/kernel/Kernel.h"
#include "win/errors.h"
#include "win/ioctl.h"

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped) {
  // Requests run synchronously, so an OVERLAPPED is refused and the byte count pointer is
  // required. A null buffer is accepted when its size is 0.
  if (lpBytesReturned == nullptr || lpOverlapped != nullptr || (lpInBuffer == nullptr && nInBufferSize != 0) ||
      (lpOutBuffer == nullptr && nOutBufferSize != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpBytesReturned = 0;
  auto object = platform::HandleObject<platform::KernelObject>(hDevice);
  if (!object) return FALSE;
  // A handle can name an object that takes no requests.
  auto* target = dynamic_cast<platform::DeviceControlTarget*>(object.get());
  if (target == nullptr) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  const std::span<const BYTE> input(static_cast<const BYTE*>(lpInBuffer), nInBufferSize);
  const std::span<BYTE> output(static_cast<BYTE*>(lpOutBuffer), nOutBufferSize);
  DWORD returned = 0;
  const DWORD error = target->DeviceControl(dwIoControlCode, input, output, returned);
  *lpBytesReturned = returned;
  // The count is already stored, so the caller sees it on failure too.
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
