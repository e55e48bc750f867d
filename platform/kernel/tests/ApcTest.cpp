/*
 * Tests when queued APCs run and on which thread, first with plain events and then with overlapped
 * reads that restart themselves. The clock is manual, so a finite timeout ends only when a test
 * advances it. The tests step their workers by waiting until the kernel counts them as blocked,
 * then queue an APC, set an event or move the clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/tests/FakeDevice.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using platform::Kernel;
using platform::TestMachine;
using platform::testing::FakeDevice;

// Atomic because the APC writes them on one thread while the test reads them on another.
std::atomic<int> g_runs{0};
std::atomic<DWORD> g_ranOn{0};

void RecordApc(ULONG_PTR) {
  g_ranOn = GetCurrentThreadId();
  ++g_runs;
}

struct ApcTest : ::testing::Test {
  TestMachine machine;
  Kernel& kernel = Kernel::Current();
  void SetUp() override {
    kernel.Clock().SetMode(platform::MachineClock::Mode::Manual);
    g_runs = 0;
    g_ranOn = 0;
  }
  // Returns once that many threads are blocked in the kernel, so what the test does next reaches a
  // wait already under way.
  void AwaitWaiters(int count) {
    while (kernel.WaitingThreads() < count) std::this_thread::yield();
  }
};

// Shared with RunSteps. The event is manual-reset, so one SetEvent satisfies both of the worker's
// waits on it. The results are plain fields, to be read only after the worker has ended.
struct Steps {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD plain = 0, objectFirst = 0, runsAfterObject = 0, alertable = 0;
  ~Steps() { CloseHandle(go); }
};

// Goes through three waits with one APC queued during the first. The plain wait and the wait on
// the signalled event leave it queued, and the endless sleep can end only by running it.
DWORD RunSteps(LPVOID parameter) {
  auto& steps = *static_cast<Steps*>(parameter);
  steps.plain = WaitForSingleObject(steps.go, INFINITE);
  steps.objectFirst = WaitForSingleObjectEx(steps.go, 0, TRUE);
  steps.runsAfterObject = g_runs.load();
  steps.alertable = SleepEx(INFINITE, TRUE);
  return 0;
}

TEST_F(ApcTest, RunsOnlyInAnAlertableWaitOfTheThreadItWasQueuedTo) {
  Steps steps;
  DWORD id = 0;
  HANDLE worker = CreateThread(nullptr, 0, RunSteps, &steps, 0, &id);
  ASSERT_NE(worker, nullptr);
  AwaitWaiters(1);
  ASSERT_TRUE(QueueUserAPC(RecordApc, worker, 0));
  EXPECT_EQ(SleepEx(0, TRUE), 0u);  // this thread's alertable wait does not run it
  EXPECT_EQ(g_runs.load(), 0);
  SetEvent(steps.go);
  // Also makes the worker's results readable and lets `steps` be destroyed, since the worker no
  // longer uses it.
  EXPECT_EQ(WaitForSingleObjectEx(worker, INFINITE, TRUE), WAIT_OBJECT_0);

  EXPECT_EQ(steps.plain, WAIT_OBJECT_0);        // not alertable: the APC stayed queued
  EXPECT_EQ(steps.objectFirst, WAIT_OBJECT_0);  // a signalled object wins over a queued APC
  EXPECT_EQ(steps.runsAfterObject, 0);
  EXPECT_EQ(steps.alertable, WAIT_IO_COMPLETION);
  EXPECT_EQ(g_runs.load(), 1);
  EXPECT_EQ(g_ranOn.load(), id);
  CloseHandle(worker);
}

// The wait's result becomes the thread's exit code, where the test reads it.
DWORD WaitAlertably(LPVOID parameter) {
  return WaitForSingleObjectEx(*static_cast<HANDLE*>(parameter), INFINITE, TRUE);
}

TEST_F(ApcTest, WakesAnAlertableWaitAndCannotReachAnEndedThread) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE worker = CreateThread(nullptr, 0, WaitAlertably, &never, 0, nullptr);
  AwaitWaiters(1);
  ASSERT_TRUE(QueueUserAPC(RecordApc, worker, 0));
  ASSERT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(worker, &code);
  EXPECT_EQ(code, WAIT_IO_COMPLETION);
  EXPECT_EQ(g_runs.load(), 1);

  // The handle is still open, but an ended thread takes no more APCs.
  EXPECT_EQ(QueueUserAPC(RecordApc, worker, 0), 0u);
  // An event handle is valid yet names no thread, so it fails as an invalid handle.
  EXPECT_EQ(QueueUserAPC(RecordApc, never, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(QueueUserAPC(nullptr, GetCurrentThread(), 0), 0u);
  // The current thread's pseudo handle reaches this thread.
  ASSERT_TRUE(QueueUserAPC(RecordApc, GetCurrentThread(), 0));
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_runs.load(), 2);
  CloseHandle(worker);
  CloseHandle(never);
}

// The pod link's worker: an alertable 50 ms wait on four events while overlapped reads complete
// as APCs that queue their input and start the next read.
struct Pod {
  std::shared_ptr<FakeDevice> device;
  HANDLE handle = nullptr;
  // All are manual-reset, so the worker has to reset the input event itself.
  HANDLE events[4] = {};  // stop, unplugged, input, wake
  OVERLAPPED overlapped{};
  BYTE buffer[4] = {};
  std::atomic<int> reports{0}, inputs{0}, timeouts{0}, completions{0};
  std::atomic<DWORD> lastError{0};
};

// Runs on the worker, which issued the read. The event field carries the Pod, as ReadFileEx leaves
// it to the caller. An error ends the chain of reads, and success starts the next one with the
// same OVERLAPPED, free again now that its request is complete.
void OnRead(DWORD error, DWORD, LPOVERLAPPED overlapped) {
  auto& pod = *static_cast<Pod*>(overlapped->hEvent);
  pod.lastError = error;
  if (error != ERROR_SUCCESS) return;
  ++pod.reports;
  SetEvent(pod.events[2]);
  ReadFileEx(pod.handle, pod.buffer, sizeof pod.buffer, &pod.overlapped, OnRead);
}

// Each read takes two turns of the loop: the wait first returns WAIT_IO_COMPLETION after OnRead
// has set the input event, and the next wait then returns index 2. Returns 0 if the first read is
// refused, and 1 after a full stop.
DWORD PodWorker(LPVOID parameter) {
  auto& pod = *static_cast<Pod*>(parameter);
  pod.overlapped.hEvent = &pod;
  if (!ReadFileEx(pod.handle, pod.buffer, sizeof pod.buffer, &pod.overlapped, OnRead)) return 0;
  for (;;) {
    const DWORD result = WaitForMultipleObjectsEx(4, pod.events, FALSE, 50, TRUE);
    if (result == WAIT_OBJECT_0 || result == WAIT_OBJECT_0 + 1) break;
    if (result == WAIT_OBJECT_0 + 2) {
      // Without the reset the next wait would return at once and count the same input again.
      ResetEvent(pod.events[2]);
      ++pod.inputs;
    } else if (result == WAIT_TIMEOUT) {
      ++pod.timeouts;
    } else if (result == WAIT_IO_COMPLETION) {
      ++pod.completions;
    }
  }
  // The pending read still refers to the Pod's buffer and OVERLAPPED, so the worker stays in
  // alertable sleeps until OnRead has recorded the abort.
  CancelIo(pod.handle);
  while (pod.lastError.load() != ERROR_OPERATION_ABORTED) SleepEx(10, TRUE);
  return 1;
}

TEST_F(ApcTest, PodWorkerLoopSeesReadsTimeOutsAndStop) {
  Pod pod;
  pod.device = std::make_shared<FakeDevice>(kernel);
  pod.handle = kernel.Handles().Add(pod.device);
  for (HANDLE& e : pod.events) e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE worker = CreateThread(nullptr, 0, PodWorker, &pod, 0, nullptr);

  // One read at a time: wait until it is pending, complete it, then wait until the worker has
  // counted its input.
  for (int i = 1; i <= 2; ++i) {
    while (pod.device->Waiting() == 0) std::this_thread::yield();
    ASSERT_TRUE(pod.device->CompleteNext("key"));
    while (pod.inputs.load() < i) std::this_thread::yield();
  }
  EXPECT_EQ(pod.reports.load(), 2);
  // Each input was preceded by a wait that its APC ended.
  EXPECT_GE(pod.completions.load(), 2);

  // The worker must be waiting before the clock moves. A wait begun after the advance would have a
  // later deadline and never time out.
  AwaitWaiters(1);
  EXPECT_EQ(pod.timeouts.load(), 0);
  kernel.Clock().Advance(std::chrono::milliseconds(50));
  while (pod.timeouts.load() < 1) std::this_thread::yield();

  SetEvent(pod.events[0]);
  // As the pod link's Stop does: an alertable wait on the worker that runs none of its APCs.
  DWORD result;
  while ((result = WaitForSingleObjectEx(worker, INFINITE, TRUE)) == WAIT_IO_COMPLETION) {
  }
  EXPECT_EQ(result, WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(worker, &code));
  EXPECT_EQ(code, 1u);
  EXPECT_EQ(pod.lastError.load(), ERROR_OPERATION_ABORTED);
  // The aborted read adds no report.
  EXPECT_EQ(pod.reports.load(), 2);
  CloseHandle(worker);
  for (HANDLE e : pod.events) CloseHandle(e);
  CloseHandle(pod.handle);
}

}  // namespace
