/*
 * Checks how waits on one or several handles end: by a signal, a time-out, an error or an extra
 * wake condition. The fixture puts the machine's clock in manual mode, so timed waits run out when
 * a test advances it. Tests that need a blocked thread start it, call AwaitWaiters until the
 * kernel counts it as waiting, and only then signal, close or wake, which keeps the order of
 * events fixed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using platform::Kernel;
using platform::TestMachine;

// Member order matters: machine must be built first, because kernel is bound to the current
// machine's kernel when the fixture is constructed.
struct WaitTest : ::testing::Test {
  TestMachine machine;
  Kernel& kernel = Kernel::Current();

  void SetUp() override { kernel.Clock().SetMode(platform::MachineClock::Mode::Manual); }

  // Returns once `count` threads are blocked in waits.
  void AwaitWaiters(int count) {
    while (kernel.WaitingThreads() < count) std::this_thread::yield();
  }
};

HANDLE Event(bool manualReset, bool signalled = false) {
  return CreateEventW(nullptr, manualReset ? TRUE : FALSE, signalled ? TRUE : FALSE, nullptr);
}

TEST_F(WaitTest, WaitAnyReturnsTheLowestSignalledIndexAndConsumesOnlyThat) {
  HANDLE events[4] = {Event(false), Event(false), Event(false), Event(false)};
  // Set in the order 3, 1, so that a result of 1 shows the index decides and not the order of
  // signalling. The three waits then give 1, 3 and a time-out, each taking one auto-reset event.
  SetEvent(events[3]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_OBJECT_0 + 3);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_TIMEOUT);
  for (HANDLE e : events) CloseHandle(e);
}

TEST_F(WaitTest, WaitAllTakesEveryObjectAtOnceOrNone) {
  HANDLE events[2] = {Event(false, true), Event(false)};
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);  // not consumed by the failed wait

  SetEvent(events[0]);
  // Holds back the second signal until the main thread is blocked, so the wait-all has to complete
  // in the middle of a wait.
  std::thread setter([&] {
    AwaitWaiters(1);
    SetEvent(events[1]);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, INFINITE), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);  // both consumed
  for (HANDLE e : events) CloseHandle(e);
}

TEST_F(WaitTest, ManualResetReleasesEveryWaiterAutoResetOneAtATime) {
  for (bool manual : {true, false}) {
    SCOPED_TRACE(manual ? "manual reset" : "auto reset");
    HANDLE event = Event(manual);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.emplace_back([&] {
        EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
        ++released;
      });
    // All three must be blocked first; a thread that came late to a manual-reset event would pass
    // without having been released from a wait.
    AwaitWaiters(3);
    if (manual) {
      SetEvent(event);
    } else {
      // Each round waits for its release before setting the event again. Setting an auto-reset
      // event that is still signalled adds nothing, so two quick calls could free one thread and
      // leave another blocked.
      for (int expected = 1; expected <= 3; ++expected) {
        SetEvent(event);
        while (released.load() < expected) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // room for a wrong extra release
        EXPECT_EQ(released.load(), expected);
      }
    }
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released.load(), 3);
    // The manual-reset event is still signalled, while the third waiter used up the last signal of
    // the auto-reset one.
    EXPECT_EQ(WaitForSingleObject(event, 0), manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    CloseHandle(event);
  }
}

TEST_F(WaitTest, ClosingAHandleAThreadWaitsOnLeavesTheWaitIntact) {
  HANDLE event = Event(true);
  HANDLE other = nullptr;
  // A second handle to the same event, through which it can still be set once the first handle is
  // closed.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &other, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  HANDLE lonely = Event(true);
  DWORD first = 0, second = 0;
  std::thread waiter([&] { first = WaitForSingleObject(event, INFINITE); });
  std::thread timed([&] { second = WaitForSingleObject(lonely, 50); });
  // Both waits must have begun, since a wait that starts on a closed handle fails, as the end of
  // this test shows.
  AwaitWaiters(2);
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_TRUE(CloseHandle(lonely));  // its only handle: the wait still ends by its time-out
  EXPECT_TRUE(SetEvent(other));
  waiter.join();
  // The manual clock has not moved since the wait began, so this step uses up exactly its 50 ms.
  kernel.Clock().Advance(std::chrono::milliseconds(50));
  timed.join();
  EXPECT_EQ(first, WAIT_OBJECT_0);
  EXPECT_EQ(second, WAIT_TIMEOUT);
  // A handle closed before the wait starts fails it.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(other);
}

TEST_F(WaitTest, BadWaitsFail) {
  HANDLE event = Event(true);
  HANDLE stale = Event(true);
  CloseHandle(stale);
  // One more than the limit, all the same live handle, so that the count is the only thing wrong.
  std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, event);
  HANDLE twice[2] = {event, event};
  HANDLE withStale[2] = {event, stale};
  // Each failing row breaks one rule. The good row waits on an unsignalled event with no time
  // allowed, so it times out, which is not an error.
  const struct {
    const char* what;
    DWORD count;
    const HANDLE* handles;
    BOOL all;
    DWORD error;
  } cases[] = {
      {"stale handle", 2, withStale, FALSE, ERROR_INVALID_HANDLE},
      {"a good wait", 1, &event, FALSE, ERROR_SUCCESS},
      {"no handles", 0, twice, FALSE, ERROR_INVALID_PARAMETER},
      {"null array", 1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
      {"too many", MAXIMUM_WAIT_OBJECTS + 1, tooMany.data(), FALSE, ERROR_INVALID_PARAMETER},
      {"one object twice in wait-all", 2, twice, TRUE, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the code left by the row before, so that the good wait is seen to set none.
    SetLastError(ERROR_SUCCESS);
    const DWORD result = WaitForMultipleObjects(c.count, c.handles, c.all, 0);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(result == WAIT_FAILED, c.error != ERROR_SUCCESS);
  }
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_TIMEOUT);  // wait-any may repeat one
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
}

TEST_F(WaitTest, WakeConditionEndsAWaitBeyondTheObjects) {
  HANDLE event = Event(true);
  std::atomic<bool> ready{false};
  DWORD result = 0;
  std::thread waiter([&] {
    // The condition counts as one index past the handles: with one handle, its result is
    // WAIT_OBJECT_0 + 1.
    result = kernel.WaitForHandles({&event, 1}, false, INFINITE, false, [&] { return ready.load(); });
  });
  AwaitWaiters(1);
  // The flag must be set before the wake. Woken earlier, the waiter could still read false and go
  // back to waiting with nothing left to wake it.
  ready = true;
  kernel.WakeWaiters();
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0 + 1);
  // Objects come first when both hold.
  SetEvent(event);
  EXPECT_EQ(kernel.WaitForHandles({&event, 1}, false, 0, false, [] { return true; }), WAIT_OBJECT_0);
  CloseHandle(event);
}

}  // namespace
