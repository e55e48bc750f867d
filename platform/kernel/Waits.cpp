/*
 * Maps the Windows wait, sleep and APC calls onto the current Kernel, which does the blocking. The
 * plain forms call their Ex forms with alertable off, so they never run APCs.
 */
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"

using platform::Kernel;

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForSingleObjectEx(hHandle, dwMilliseconds, FALSE);
}

DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable) {
  // One handle is passed as a span over the parameter itself, which lives until the wait returns.
  return Kernel::Current().WaitForHandles({&hHandle, 1}, false, dwMilliseconds, bAlertable != FALSE);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  return WaitForMultipleObjectsEx(nCount, lpHandles, bWaitAll, dwMilliseconds, FALSE);
}

DWORD WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds,
                               BOOL bAlertable) {
  // An empty set is refused here, although SleepEx passes one to the kernel on purpose.
  if (nCount == 0 || lpHandles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return Kernel::Current().WaitForHandles({lpHandles, nCount}, bWaitAll != FALSE, dwMilliseconds,
                                          bAlertable != FALSE);
}

DWORD QueueUserAPC(PAPCFUNC pfnAPC, HANDLE hThread, ULONG_PTR dwData) {
  auto thread = platform::HandleObject<platform::Thread>(hThread);
  if (!thread) return 0;
  // Function and argument are captured by value, because the call happens later on the target
  // thread.
  if (pfnAPC == nullptr || !Kernel::Current().QueueApc(*thread, [pfnAPC, dwData] { pfnAPC(dwData); })) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return 1;
}

DWORD SleepEx(DWORD dwMilliseconds, BOOL bAlertable) {
  // With no objects to wait for, only the timeout or an APC can end this.
  const DWORD result = Kernel::Current().Wait({}, false, dwMilliseconds, bAlertable != FALSE);
  if (dwMilliseconds == 0) std::this_thread::yield();
  return result == WAIT_IO_COMPLETION ? WAIT_IO_COMPLETION : 0;
}

void Sleep(DWORD dwMilliseconds) { SleepEx(dwMilliseconds, FALSE); }
