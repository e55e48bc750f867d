/*
 * Checks the named objects, mutexes, events, critical sections and interlocked calls that the
 * simulated kernel offers through the Windows API. Tests that use kernel handles first make a
 * TestMachine, since names and handles are looked up on the current machine. Ownership is probed
 * from short-lived threads that are joined at once, so each probe's result is complete before the
 * test goes on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using platform::TestMachine;

// Manual-reset and unsignalled. This and NamedMutex share one signature, so the test below can
// loop over both kinds as plain function pointers.
HANDLE NamedEvent(LPCWSTR name) { return CreateEventW(nullptr, TRUE, FALSE, name); }
HANDLE NamedMutex(LPCWSTR name) { return CreateMutexW(nullptr, FALSE, name); }

TEST(NamedObjects, ANameReachesTheLiveObjectOfItsKindOnly) {
  TestMachine machine;
  for (auto create : {NamedEvent, NamedMutex}) {
    // Plants the very code that a repeated creation reports, so the check below passes only if
    // creation itself resets it.
    SetLastError(ERROR_ALREADY_EXISTS);
    HANDLE first = create(u"Sonavel");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // cleared, so a stale error cannot mislead
    HANDLE second = create(u"Sonavel");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Compares the objects behind the handles, since two handles to one object need not be equal.
    EXPECT_EQ(platform::Kernel::Current().Object(first), platform::Kernel::Current().Object(second));
    HANDLE otherCase = create(u"sonavel");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // names compare with case
    // The other kind cannot take the name.
    EXPECT_EQ((create == NamedEvent ? NamedMutex : NamedEvent)(u"Sonavel"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // Both handles to the shared object must go. With one still open the name would live on, and
    // the creation below would report ERROR_ALREADY_EXISTS.
    CloseHandle(first);
    CloseHandle(second);
    CloseHandle(otherCase);
    HANDLE again = create(u"Sonavel");  // the name died with its last handle
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);
  }
  const std::u16string tooLong(MAX_PATH + 1, u'x');
  EXPECT_EQ(NamedEvent(tooLong.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST(NamedObjects, NamesBelongToTheirMachine) {
  TestMachine first;
  HANDLE mine = NamedMutex(u"Single");
  {
    // The outer mutex is still open here, so a name table shared between machines would report
    // ERROR_ALREADY_EXISTS. The inner scope ends before the outer handle is closed, which makes
    // the first machine current again.
    TestMachine second;
    HANDLE theirs = NamedMutex(u"Single");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(theirs);
  }
  CloseHandle(mine);
}

TEST(Mutex, OwnerTakesItAgainAndOthersWaitUntilEveryReleaseIsDone) {
  TestMachine machine;
  // Created already owned, which counts as one acquisition; the wait below adds the second.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owned twice now
  auto othersTry = [&] {
    DWORD result = 0;
    // Ownership belongs to a thread, so the probe needs its own: a wait on the test's thread would
    // succeed by re-entry.
    std::thread([&] {
      result = WaitForSingleObject(mutex, 0);
      // Hands back a mutex the probe did get, so that the next release is in either case one by a
      // thread that does not own it.
      if (result == WAIT_OBJECT_0) ReleaseMutex(mutex);
      EXPECT_FALSE(ReleaseMutex(mutex));
      EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    }).join();
    return result;
  };
  // The owner's count goes 2, 1, 0 over the next lines, and the probe gets the mutex only at 0.
  EXPECT_EQ(othersTry(), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(othersTry(), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(othersTry(), WAIT_OBJECT_0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  CloseHandle(mutex);
}

TEST(Events, SetResetAndBadHandles) {
  TestMachine machine;
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  // A live handle of the wrong kind, a null handle and a number this test was never given.
  for (HANDLE bad : {mutex, HANDLE{nullptr}, reinterpret_cast<HANDLE>(0x1234)}) {
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ResetEvent(bad));
  }
  CloseHandle(event);
  CloseHandle(mutex);
}

TEST(CriticalSection, OwnerReentersAndOthersWaitForTheLastLeave) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the pod link takes the output-queue lock again while holding it
  auto othersTry = [&] {
    BOOL entered = FALSE;
    std::thread([&] {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
    }).join();
    return entered;
  };
  EXPECT_FALSE(othersTry());
  LeaveCriticalSection(&section);
  EXPECT_FALSE(othersTry());
  LeaveCriticalSection(&section);
  EXPECT_TRUE(othersTry());

  // A plain long, guarded by the section alone. If both threads could be inside at once,
  // increments could be lost and the total fall short of 2000.
  long counter = 0;
  auto add = [&] {
    for (int i = 0; i < 1000; ++i) {
      EnterCriticalSection(&section);
      ++counter;
      LeaveCriticalSection(&section);
    }
  };
  std::thread a(add), b(add);
  a.join();
  b.join();
  EXPECT_EQ(counter, 2000);
  DeleteCriticalSection(&section);
}

TEST(Interlocked, OperationsReturnWhatWindowsReturns) {
  // The value runs 5, 6, 5, 8, 1, 1, 9. Increment and decrement return the new value, the
  // exchanges the old one.
  LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 5);  // the value before
  EXPECT_EQ(InterlockedExchange(&value, 1), 8);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 2), 1);  // no match: unchanged
  EXPECT_EQ(value, 1);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 1), 1);
  EXPECT_EQ(value, 9);
  int a = 0, b = 0;
  PVOID slot = &a;
  // The new value comes before the one compared with: slot holds &a, so it becomes &b and the old
  // &a is returned.
  EXPECT_EQ(InterlockedCompareExchangePointer(&slot, &b, &a), &a);
  EXPECT_EQ(InterlockedExchangePointer(&slot, nullptr), &b);
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
