/*
 * Gives threads their kernel ids and implements the Win32 thread calls. A thread begun by
 * StartThread adopts the id of its Thread object, while another draws one at its first CurrentId.
 * Calls that take a handle resolve it with HandleObject, which sets the last error on failure,
 * before they check other arguments.
 */
#include "platform/kernel/Thread.h"

#include "platform/kernel/Kernel.h"
#include "win/errors.h"

namespace platform {

namespace {
std::atomic<DWORD> g_nextId{0x100};
// 0 means that this thread has no id yet; ids handed out run 0x100, 0x104, 0x108.
thread_local DWORD t_id = 0;
}  // namespace

Thread::Thread(Kernel& kernel, DWORD id, DWORD_PTR affinity) : KernelObject(kernel), id_(id), affinity_(affinity) {}

DWORD Thread::NewId() { return g_nextId.fetch_add(4); }

void Thread::AdoptId(DWORD id) { t_id = id; }

DWORD Thread::CurrentId() {
  if (t_id == 0) t_id = NewId();
  return t_id;
}

}  // namespace platform

using platform::HandleObject;
using platform::Kernel;
using platform::Thread;

namespace {
bool ValidPriority(int priority) {
  // The two extremes lie outside the LOWEST to HIGHEST range, so they are named singly; values
  // between, such as 3, are refused.
  return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
         (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}
}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
  // StartThread runs the thread at once, so a suspended start is refused rather than ignored.
  if (lpStartAddress == nullptr || (dwCreationFlags & CREATE_SUSPENDED) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Kernel& kernel = Kernel::Current();
  auto thread = kernel.StartThread(lpStartAddress, lpParameter);
  // StartThread has already set the last error.
  if (!thread) return nullptr;
  if (lpThreadId != nullptr) *lpThreadId = thread->Id();
  return kernel.Handles().Add(thread);
}

DWORD GetCurrentThreadId() { return Thread::CurrentId(); }

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = HandleObject<Thread>(hThread);
  if (!thread) return FALSE;
  if (lpExitCode == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  *lpExitCode = thread->ExitCode();
  return TRUE;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
  auto thread = HandleObject<Thread>(hThread);
  if (!thread) return FALSE;
  if (!ValidPriority(nPriority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  thread->SetPriority(nPriority);
  return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
  auto thread = HandleObject<Thread>(hThread);
  return thread ? thread->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

DWORD_PTR SetThreadAffinityMask(HANDLE hThread, DWORD_PTR dwThreadAffinityMask) {
  auto thread = HandleObject<Thread>(hThread);
  if (!thread) return 0;
  // The mask must be a non-empty subset of the processors: with two, 1 to 3 pass and 4 fails. 0 is
  // also the failure result, so it must not be stored and later returned as a previous mask.
  if (dwThreadAffinityMask == 0 || (dwThreadAffinityMask & ~Kernel::Current().AllProcessors()) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD_PTR previous = thread->Affinity();
  thread->SetAffinity(dwThreadAffinityMask);
  return previous;
}
