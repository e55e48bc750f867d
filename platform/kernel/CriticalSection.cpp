// Critical sections are recursive host mutexes: the owning thread may enter again, and must leave
// as often as it entered.
#include <mutex>

#include "win/kernel.h"

namespace {
std::recursive_mutex& Lock(LPCRITICAL_SECTION section) { return *static_cast<std::recursive_mutex*>(section->LockImpl); }
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  lpCriticalSection->LockImpl = new std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { Lock(lpCriticalSection).lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  return Lock(lpCriticalSection).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { Lock(lpCriticalSection).unlock(); }

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  delete static_cast<std::recursive_mutex*>(lpCriticalSection->LockImpl);
  lpCriticalSection->LockImpl = nullptr;
}
