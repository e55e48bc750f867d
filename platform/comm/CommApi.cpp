// The comm functions on a handle of an open serial port.
#include "platform/comm/OpenSerialPort.h"
#include "platform/kernel/Kernel.h"
#include "win/comm.h"
#include "win/errors.h"

namespace {

// The lambdas below capture their pointer by reference and dereference it only when called, so it
// is read only after the handle has resolved and the null check has passed. A handle that does not
// resolve returns FALSE without setting an error in this function.
template <class Operation>
BOOL OnPort(HANDLE handle, const void* argument, Operation operation) {
  auto port = platform::HandleObject<platform::OpenSerialPort>(handle);
  if (!port) return FALSE;
  if (argument == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The operation reports its error as a value, and only here does it become the thread's last
  // error. Success leaves the last error untouched.
  if (DWORD error = operation(*port); error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB) {
  return OnPort(hFile, lpDCB, [&](platform::OpenSerialPort& port) { return port.GetState(*lpDCB); });
}

BOOL SetCommState(HANDLE hFile, LPDCB lpDCB) {
  return OnPort(hFile, lpDCB, [&](platform::OpenSerialPort& port) { return port.SetState(*lpDCB); });
}

BOOL GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
  return OnPort(hFile, lpCommTimeouts, [&](platform::OpenSerialPort& port) { return port.GetTimeouts(*lpCommTimeouts); });
}

BOOL SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
  return OnPort(hFile, lpCommTimeouts, [&](platform::OpenSerialPort& port) { return port.SetTimeouts(*lpCommTimeouts); });
}

BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat) {
  // Both outputs are optional, so the handle is passed as the pointer to check, and a null
  // lpErrors or lpStat does not fail the call.
  return OnPort(hFile, hFile, [&](platform::OpenSerialPort& port) {
    DWORD errors = 0;
    COMSTAT status{};
    const DWORD error = port.ClearErrors(errors, status);
    if (error == ERROR_SUCCESS) {
      if (lpErrors != nullptr) *lpErrors = errors;
      if (lpStat != nullptr) *lpStat = status;
    }
    return error;
  });
}

BOOL GetCommModemStatus(HANDLE hFile, LPDWORD lpModemStat) {
  return OnPort(hFile, lpModemStat, [&](platform::OpenSerialPort& port) { return port.ModemStatus(*lpModemStat); });
}
