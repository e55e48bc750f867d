/*
 * Checks thread creation, exit codes, priority and affinity against the simulated kernel. Most of
 * the work hangs on a thread parked at an event, which gives the test time to look at it while it
 * is surely running. The test then sets the event and waits on the thread's handle before the
 * parked thread's data goes out of scope.
 */
#include <gtest/gtest.h>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using platform::Kernel;
using platform::TestMachine;

// Shared between a test and its parked thread. The thread uses it until it ends, so a test must
// wait for the thread before leaving the scope. Declared after the TestMachine, it is destroyed
// first and closes its handle while that machine is still current.
struct Gate {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD seenId = 0;
  ~Gate() { CloseHandle(release); }
};

// Stays alive until release is set; the 42 then turns up as the thread's exit code.
DWORD WaitAtGate(LPVOID parameter) {
  auto& gate = *static_cast<Gate*>(parameter);
  gate.seenId = GetCurrentThreadId();
  WaitForSingleObject(gate.release, INFINITE);
  return 42;
}

TEST(Thread, HandleIsSignalledWhenTheThreadEndsAndGivesItsExitCode) {
  TestMachine machine;
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  // While the thread runs the call succeeds and gives STILL_ACTIVE in place of an exit code.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(gate.release);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  // Read after the wait on the thread's handle, so the thread's write to seenId has already
  // happened.
  EXPECT_EQ(gate.seenId, id);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_FALSE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

DWORD ReturnZero(LPVOID) { return 0; }

TEST(Thread, MachineCanRefuseToCreateThreads) {
  TestMachine machine;
  // One refusal: the next creation fails and the one after it works.
  Kernel::Current().FailThreadCreation(1);
  // A marker value, which shows that a failed creation leaves the caller's id alone.
  DWORD id = 7;
  SetLastError(0);
  EXPECT_EQ(CreateThread(nullptr, 0, ReturnZero, nullptr, 0, &id), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(id, 7u);
  HANDLE thread = CreateThread(nullptr, 0, ReturnZero, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Thread, PriorityAndAffinityAreRecordedByTheMachine) {
  TestMachine machine;
  Kernel& kernel = Kernel::Current();
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id);
  // The kernel's own record of the thread, so that what was stored can be checked apart from what
  // the API returns.
  auto record = kernel.FindThread(id);
  ASSERT_NE(record, nullptr);

  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(record->Priority(), THREAD_PRIORITY_HIGHEST);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
  // Not one of the defined priority levels, so it is refused and the earlier priority stays.
  EXPECT_FALSE(SetThreadPriority(thread, 5));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(record->Priority(), THREAD_PRIORITY_HIGHEST);

  kernel.SetProcessorCount(2);
  EXPECT_EQ(SetThreadAffinityMask(thread, 0x2), DWORD_PTR{0x3});  // the previous mask: every processor
  EXPECT_EQ(record->Affinity(), DWORD_PTR{0x2});
  // With two processors the full mask is 0x3. Zero selects none and 0x4 selects a third that is
  // not there; both are refused, with 0 as the failure result.
  for (DWORD_PTR bad : {DWORD_PTR{0}, DWORD_PTR{0x4}}) {
    EXPECT_EQ(SetThreadAffinityMask(thread, bad), DWORD_PTR{0});
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(record->Affinity(), DWORD_PTR{0x2});

  // The pseudo handle names the calling thread.
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
  EXPECT_EQ(kernel.FindThread(GetCurrentThreadId())->Priority(), THREAD_PRIORITY_LOWEST);
  HANDLE notAThread = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(SetThreadPriority(notAThread, THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A value of its own is needed for failure, since 0 is THREAD_PRIORITY_NORMAL.
  EXPECT_EQ(GetThreadPriority(notAThread), THREAD_PRIORITY_ERROR_RETURN);

  SetEvent(gate.release);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(notAThread);
}

}  // namespace
