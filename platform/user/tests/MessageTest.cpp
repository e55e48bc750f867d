/*
 * Checks how posted and sent messages reach windows within one thread and between threads, and how
 * waits, quits and ending threads affect them. Every test builds its own TestMachine, so no queue,
 * window or registered name carries over. Where a send from another thread must be pending first,
 * AwaitWaiters polls the kernel until that thread is blocked, which fixes the order without
 * guessed delays. Results that another thread writes are read after its join or through an atomic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/WindowManager.h"
#include "platform/user/tests/RecordingWindow.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

using platform::Kernel;
using platform::TestMachine;
using platform::WindowManager;
using usertest::CreateRecording;
using usertest::Pump;
using usertest::Recorder;

// Waits (really, briefly) until `n` threads wait in the kernel.
void AwaitWaiters(int n) {
  while (Kernel::Current().WaitingThreads() < n) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(Messages, PostedMessagesComeInOrderThroughFiltersAndQuitEndsTheLoop) {
  TestMachine m;
  Recorder recorder;
  HWND a = CreateRecording(recorder, WS_POPUP);
  HWND b = CreateRecording(recorder, WS_POPUP);
  PostMessageW(a, WM_USER + 1, 1, 2);
  PostMessageW(b, WM_USER + 2, 0, 0);
  PostMessageW(nullptr, WM_USER + 3, 0, 0);  // a thread message
  // The quit is posted before anything has been read, yet it is reported only once the posted
  // messages are gone.
  PostQuitMessage(7);

  MSG msg{};
  // PM_NOREMOVE leaves the message in the queue, so the range filter below can still find and take
  // it.
  ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);
  // A window value of -1 selects only messages that belong to no window, so the older ones for `a`
  // and `b` are passed over.
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3);
  EXPECT_EQ(msg.hwnd, nullptr);
  // Equal bounds pick a single message number. This takes the message for `b` ahead of the older
  // one for `a`, which the unfiltered GetMessageW then returns.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(DispatchMessageW(&msg), 0);
  EXPECT_EQ(recorder.Only({WM_USER + 1}).size(), 1u);
  // WM_QUIT is the one message for which GetMessageW returns FALSE; the exit code comes in wParam.
  // It is handed out once, so the peek that follows finds nothing.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // An invalid window gives -1, which is neither TRUE nor FALSE; a loop that tests only for
  // non-zero would take it for a message.
  EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x999)), 0, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(Messages, AFullQueueRefusesThePostUntilItIsEmptiedAgain) {
  TestMachine m;
  m->Get<WindowManager>().SetPostLimit(3);
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(PostMessageW(hwnd, WM_USER, i, 0));
  SetLastError(0);
  EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 3, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  // The window belongs to this thread, so window posts and thread posts fill the same queue and
  // share its limit of 3.
  EXPECT_FALSE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 3, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  MSG msg{};
  // Taking one message frees one place, which is all the next post needs.
  PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_TRUE(PostMessageW(hwnd, WM_USER, 4, 0));
  EXPECT_EQ(WindowManager::kDefaultPostLimit, 10000u);
}

TEST(Messages, PostingToAThreadWithoutAQueueFails) {
  TestMachine m;
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

// Lives on the test's stack while the worker reads it through a pointer, so the test has to wait
// for the worker before it returns.
struct PostJob {
  HWND target;
  int count;
};

DWORD PostFromWorker(LPVOID parameter) {
  auto* job = static_cast<PostJob*>(parameter);
  // The loop counter travels in wParam, which lets the receiver check that no post was lost or
  // overtaken.
  for (int i = 0; i < job->count; ++i) PostMessageW(job->target, WM_USER, static_cast<WPARAM>(i), 0);
  return 0;
}

TEST(Messages, APostFromAWorkerThreadArrivesOnTheWindowsThread) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP);
  PostJob job{hwnd, 50};
  HANDLE worker = CreateThread(nullptr, 0, &PostFromWorker, &job, 0, nullptr);
  ASSERT_NE(worker, nullptr);
  MSG msg{};
  for (int received = 0; received < job.count;) {
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    DispatchMessageW(&msg);
    // Only WM_USER counts, because GetMessageW may also hand out other messages for this thread.
    if (msg.message == WM_USER) ++received;
  }
  // Having received all 50 messages does not mean that the worker has returned, and `job` must
  // stay valid until it has.
  WaitForSingleObject(worker, INFINITE);
  CloseHandle(worker);
  auto posted = recorder.Only({WM_USER});
  ASSERT_EQ(posted.size(), 50u);
  for (std::size_t i = 0; i < posted.size(); ++i) {
    EXPECT_EQ(posted[i].wParam, i);
    EXPECT_EQ(posted[i].thread, GetCurrentThreadId());
  }
}

TEST(Messages, ACrossThreadSendWaitsUntilTheTargetTakesMessages) {
  TestMachine m;
  Recorder recorder;
  recorder.reaction = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    // InSendMessage is true only while handling a message sent from another thread. The result
    // thus shows the route: 5 + 1000 = 1005 across threads, plain 5 within one.
    if (message == WM_USER) return static_cast<LRESULT>(wParam + (InSendMessage() ? 1000 : 0));
    return std::nullopt;
  };
  HWND hwnd = CreateRecording(recorder, WS_POPUP);
  std::atomic<bool> returned{false};
  LRESULT result = 0;
  std::thread sender([&] {
    result = SendMessageW(hwnd, WM_USER, 5, 0);
    returned = true;
  });
  // Once the sender is blocked its message is pending, so the empty record below proves that a
  // send does not run the procedure until this thread looks for messages.
  AwaitWaiters(1);
  EXPECT_FALSE(returned.load());
  EXPECT_TRUE(recorder.Only({WM_USER}).empty());
  MSG msg{};
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // the send is answered, not returned
  sender.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(result, 1005);
  EXPECT_EQ(recorder.Only({WM_USER}).front().thread, GetCurrentThreadId());
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 5, 0), 5);  // same thread: a plain call
}

TEST(Messages, AMessageSentToTheSenderWhileItWaitsIsDelivered) {
  TestMachine m;
  Recorder mine;
  mine.reaction = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER + 1) return static_cast<LRESULT>(wParam * 2);
    return std::nullopt;
  };
  HWND own = CreateRecording(mine, WS_POPUP);

  Recorder theirs;
  theirs.reaction = [own](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    // At this moment the main thread is itself blocked in a send to this window. Unless a waiting
    // sender answers messages sent to it, both threads would wait for ever.
    if (message == WM_USER) return SendMessageW(own, WM_USER + 1, wParam, 0) + 1;  // sends back
    return std::nullopt;
  };
  std::atomic<HWND> other{nullptr};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    // A window belongs to the thread that creates it, so the worker has to create it here for the
    // main thread's send to cross threads. Only the owner can destroy it, hence the DestroyWindow
    // at the end of this thread.
    other = CreateRecording(theirs, WS_POPUP);
    MSG msg{};
    while (!stop.load()) {
      // The 5 ms limit lets the loop look at `stop` again even when no message arrives to wake it.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    DestroyWindow(other.load());
  });
  while (other.load() == nullptr) std::this_thread::yield();

  // 21 goes out, the nested send doubles it to 42 on this thread, and the worker adds 1, giving
  // 43.
  EXPECT_EQ(SendMessageW(other.load(), WM_USER, 21, 0), 43);
  auto back = mine.Only({WM_USER + 1});
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].thread, GetCurrentThreadId());
  stop = true;
  worker.join();
}

TEST(Messages, ASendPendingWhenTheWindowIsDestroyedAnswersZero) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP);
  // Starts at -1 so that the 0 checked below must have come from SendMessageW.
  LRESULT result = -1;
  std::thread sender([&] { result = SendMessageW(hwnd, WM_USER, 1, 0); });
  AwaitWaiters(1);
  // This thread has taken no messages since the send, so destroying the window is what releases
  // the sender; the procedure never sees WM_USER.
  DestroyWindow(hwnd);
  sender.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(recorder.Only({WM_USER}).empty());
}

TEST(Messages, MsgWaitEndsForObjectsForNewMessagesAndOnTimeOut) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP);
  // A manual-reset event: the wait it satisfies does not clear it, so it needs ResetEvent before
  // the message waits below.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  auto& clock = m->Get<platform::MachineClock>();
  clock.SetMode(platform::MachineClock::Mode::AutoAdvance);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 100, QS_ALLINPUT), WAIT_TIMEOUT);

  SetEvent(event);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 100, QS_ALLINPUT), WAIT_OBJECT_0);
  ResetEvent(event);

  std::thread poster([&] { PostMessageW(hwnd, WM_USER, 0, 0); });
  poster.join();
  // The poster has been joined, so the message is already queued when the wait begins. A message
  // is reported as one past the last object, here WAIT_OBJECT_0 + 1 with one handle.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
  // Seen once, the message no longer counts as new, unless the caller asks for what is there.
  MSG msg{};
  // The filter matches nothing and the message stays where it is, but looking at the queue is
  // enough to mark it as seen.
  PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_NOREMOVE);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 10, QS_POSTMESSAGE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 10, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0 + 1);
  // The wake mask still applies with MWMO_INPUTAVAILABLE: a posted message does not satisfy a wait
  // for keys.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 10, QS_KEY, MWMO_INPUTAVAILABLE), WAIT_TIMEOUT);
  // The high word tells what is in the queue and the low word what is new since the last look. The
  // message has been seen but not removed, so only the high word has the bit.
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE), static_cast<DWORD>(QS_POSTMESSAGE) << 16);
  CloseHandle(event);
}

TEST(Messages, RegisteredMessagesAreSharedByNameWithoutRegardToCase) {
  TestMachine m;
  const UINT first = RegisterWindowMessageW(u"TaskbarCreated");
  // Registered messages are numbered from 0xC000 upwards, clear of the WM_USER and WM_APP ranges.
  // An empty or null name gets 0, which is no message number.
  EXPECT_GE(first, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageW(u"TASKBARCREATED"), first);
  EXPECT_NE(RegisterWindowMessageW(u"Other"), first);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
  EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
}

// A timer procedure has no parameter for the test's own data, so the count is global and the test
// resets it first.
int g_timerCalls = 0;
void CALLBACK Forged(HWND, UINT, UINT_PTR, DWORD) { ++g_timerCalls; }

TEST(Messages, APostedTimerMessageCannotCallAnUnknownProcedure) {
  TestMachine m;
  g_timerCalls = 0;
  // The lParam of WM_TIMER holds a procedure's address. No SetTimer call has made this one known,
  // so dispatching must not call it.
  const MSG forged{nullptr, WM_TIMER, 3, reinterpret_cast<LPARAM>(&Forged), 0, {}};
  DispatchMessageW(&forged);
  EXPECT_EQ(g_timerCalls, 0);
}

TEST(Messages, DispatchingToAnotherThreadsWindowFails) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP);
  std::thread other([&] {
    // Dispatching runs the window procedure on the calling thread, so it is refused for a window
    // that another thread owns. DestroyWindow keeps the same rule but reports a different error.
    const MSG msg{hwnd, WM_USER, 0, 0, 0, {}};
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_EQ(GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  });
  other.join();
  EXPECT_TRUE(recorder.Only({WM_USER}).empty());
  EXPECT_TRUE(IsWindow(hwnd));
}

}  // namespace

namespace {

TEST(Messages, AThreadThatEndsTakesItsWindowsAndAnswersZeroToWaitingSenders) {
  TestMachine m;
  Recorder recorder;
  std::atomic<HWND> window{nullptr};
  // The owner creates its window and never takes a message. It ends only after the main thread is
  // blocked in its send, so the send is certain to be pending when the thread goes.
  std::thread owner([&] {
    window = CreateRecording(recorder, WS_POPUP, nullptr, 0, u"Orphan");
    AwaitWaiters(1);  // the main thread waits in its send
  });
  while (window.load() == nullptr) std::this_thread::yield();
  // The title is compared without regard to case. The window is sure to exist here, as its owner
  // stays until the send below.
  EXPECT_EQ(FindWindowW(nullptr, u"orphan"), window.load());
  EXPECT_EQ(SendMessageW(window.load(), WM_USER, 0, 0), 0);
  // The send may return while the owner is still ending; joining it first makes the checks on its
  // window final.
  owner.join();
  EXPECT_FALSE(IsWindow(window.load()));
  EXPECT_EQ(FindWindowW(nullptr, u"Orphan"), nullptr);
  // The windows of an ended thread go without WM_DESTROY, as no thread is left to run their
  // procedure.
  EXPECT_TRUE(recorder.Only({WM_USER, WM_DESTROY}).empty());
}

}  // namespace
