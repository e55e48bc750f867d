/*
 * Closes and duplicates handles through the current kernel's handle table; a duplicate is a second
 * handle value that shares the same object.
 */
#include "platform/kernel/Kernel.h"

using platform::Kernel;

BOOL CloseHandle(HANDLE hObject) {
  if (!Kernel::Current().Handles().Close(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                     LPHANDLE lpTargetHandle, DWORD, BOOL, DWORD dwOptions) {
  // Only the current process exists for handles.
  if (hSourceProcessHandle != GetCurrentProcess() || hTargetProcessHandle != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Kernel& kernel = Kernel::Current();
  auto object = platform::HandleObject<platform::KernelObject>(hSourceHandle);
  if (!object) return FALSE;
  if (lpTargetHandle != nullptr) *lpTargetHandle = kernel.Handles().Add(object);
  // The source is closed after the new handle is added, so the object's count goes from 1 to 2 and
  // back to 1, and OnLastHandleClosed doesn't run.
  if ((dwOptions & DUPLICATE_CLOSE_SOURCE) != 0) kernel.Handles().Close(hSourceHandle);
  return TRUE;
}
