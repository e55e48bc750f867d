/*
 * Win32 mutexes on top of the kernel's waits: a wait takes the mutex through OnWaitSatisfied, and
 * Release gives it back inside ChangeState, so waiting threads test it again.
 */
#include "platform/kernel/Mutex.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/NamedObject.h"
#include "platform/kernel/Thread.h"

namespace platform {

bool Mutex::Release(DWORD threadId) {
  bool released = false;
  ChangeState([&] {
    if (count_ == 0 || owner_ != threadId) return;
    // Taken twice, count_ goes 2, 1, 0, and only the second release clears the owner.
    if (--count_ == 0) owner_ = 0;
    released = true;
  });
  return released;
}

}  // namespace platform

using platform::Mutex;

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
  return platform::CreateNamed<Mutex>(lpName, [&](platform::Kernel& kernel) {
    return std::make_shared<Mutex>(kernel, bInitialOwner != FALSE ? platform::Thread::CurrentId() : 0);
  });
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto mutex = platform::HandleObject<Mutex>(hMutex);
  if (!mutex) return FALSE;
  if (!mutex->Release(platform::Thread::CurrentId())) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
