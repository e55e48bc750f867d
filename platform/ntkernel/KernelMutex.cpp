// Kernel mutexes: an owner word that waiters sleep on, and a count the owner alone keeps.
#include "win/ntkernel.h"

namespace {

constexpr UCHAR kMutantType = 2;

// The address of a thread-local is unique among running threads and not null, which leaves 0 free
// to mean "no owner".
ULONG_PTR CurrentThreadTag() {
  thread_local char marker;
  return reinterpret_cast<ULONG_PTR>(&marker);
}

}  // namespace

void KeInitializeMutex(PRKMUTEX mutex, ULONG level) {
  mutex->Type = kMutantType;
  mutex->OwnerThread.store(0, std::memory_order_relaxed);
  mutex->OwnerCount = 0;
  mutex->Level = level;
}

NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON, KPROCESSOR_MODE, BOOLEAN, PLARGE_INTEGER timeout) {
  auto* mutex = static_cast<PRKMUTEX>(object);
  if (mutex == nullptr || mutex->Type != kMutantType) platform::BugCheck("waiting on something that is not a mutex");
  if (timeout != nullptr) platform::BugCheck("mutex waits with a time-out are not supported");
  const ULONG_PTR self = CurrentThreadTag();
  // Relaxed order is enough: only this thread stores its own tag, so a match cannot be stale. A
  // repeated wait just raises the count.
  if (mutex->OwnerThread.load(std::memory_order_relaxed) == self) {
    ++mutex->OwnerCount;
    return STATUS_SUCCESS;
  }
  for (;;) {
    ULONG_PTR expected = 0;
    if (mutex->OwnerThread.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed)) break;
    // The weak exchange may fail although the mutex is free; expected is then 0, and the loop
    // retries instead of sleeping.
    if (expected != 0) mutex->OwnerThread.wait(expected, std::memory_order_relaxed);
  }
  mutex->OwnerCount = 1;
  return STATUS_SUCCESS;
}

LONG KeReleaseMutex(PRKMUTEX mutex, BOOLEAN) {
  if (mutex->OwnerThread.load(std::memory_order_relaxed) != CurrentThreadTag())
    platform::BugCheck("mutex released by a thread that does not own it");
  // Gives the state before the release: 0 when held once, -1 when held twice.
  LONG previous = 1 - mutex->OwnerCount;
  if (--mutex->OwnerCount == 0) {
    // Pairs with the acquiring exchange, so the next owner sees what was written under the mutex.
    mutex->OwnerThread.store(0, std::memory_order_release);
    mutex->OwnerThread.notify_all();
  }
  return previous;
}

LONG KeReadStateMutex(PRKMUTEX mutex) { return mutex->OwnerThread.load(std::memory_order_acquire) == 0 ? 1 : 0; }
