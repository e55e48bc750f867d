/*
 * Wraps two system queries, one for error codes and one for the platform.
 */
#include "registration/kit/Win32Helpers.h"

#include "win/errors.h"
#include "win/version.h"

DWORD ErrorCodeOrLastError(DWORD code) { return code != 0 ? code : GetLastError(); }

DWORD GetPlatformId() {
  // GetVersionExW fails unless the structure's size is filled in first.
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  return GetVersionExW(&info) ? info.dwPlatformId : 0;
}
