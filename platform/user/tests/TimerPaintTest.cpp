/*
 * Pins down when timer ticks and paint requests come out of a thread's message queue. The clock is
 * moved by hand, so a tick is due after an exact number of milliseconds and not when the host
 * happens to run. Tests advance the clock, then either pump and look at what the Recorder logged,
 * or peek message by message to see the order. Posted messages come first, then painting, then
 * timers. The painting tests share the timer fixture and also follow a window's update area as it
 * grows, shrinks and is taken.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Painting.h"
#include "platform/user/tests/RecordingWindow.h"
#include "win/errors.h"
#include "win/user.h"

namespace {

using platform::MachineClock;
using platform::TestMachine;
using usertest::CreateRecording;
using usertest::Pump;
using usertest::Recorder;
using std::chrono::milliseconds;

// Gives each test a new machine, a stopped clock and one log shared by the windows it creates.
class Timers : public ::testing::Test {
 protected:
  // In manual mode time stands still between calls to Advance, which makes checks one millisecond
  // before a tick reliable.
  Timers() { clock().SetMode(MachineClock::Mode::Manual); }
  MachineClock& clock() { return machine_->Get<MachineClock>(); }
  // The WM_TIMER ids dispatched by one pump.
  std::vector<WPARAM> Ticks() {
    // Emptied before pumping, so ticks from earlier pumps are not counted again.
    recorder_.Clear();
    Pump();
    std::vector<WPARAM> ids;
    for (const auto& r : recorder_.Only({WM_TIMER})) ids.push_back(r.wParam);
    return ids;
  }

  TestMachine machine_;
  Recorder recorder_;
};

TEST_F(Timers, TicksComeOnTheClockAndNeverPileUp) {
  HWND hwnd = CreateRecording(recorder_, WS_POPUP);
  EXPECT_EQ(SetTimer(hwnd, 1, 100, nullptr), 1u);
  EXPECT_EQ(SetTimer(hwnd, 156, 5000, nullptr), 156u);
  // One millisecond short of the period, so nothing is due yet.
  clock().Advance(milliseconds(99));
  EXPECT_TRUE(Ticks().empty());
  clock().Advance(milliseconds(1));
  EXPECT_EQ(Ticks(), (std::vector<WPARAM>{1}));
  // A due timer is a state and not a count: however many periods pass, one tick waits. It is taken
  // at 550 ms, so the next is due at 650 and not at 600, where a fixed grid would put it.
  clock().Advance(milliseconds(450));  // four and a half periods pass unseen
  EXPECT_EQ(Ticks(), (std::vector<WPARAM>{1}));
  clock().Advance(milliseconds(99));
  EXPECT_TRUE(Ticks().empty());  // the next tick counts from the one taken
  clock().Advance(milliseconds(1));
  EXPECT_EQ(Ticks(), (std::vector<WPARAM>{1}));
}

// The first timer would tick at 100 ms, but setting it again at 60 moves that to 160. Setting it
// at 160 with a period of 250 moves the next tick to 410, so nothing comes at 260.
TEST_F(Timers, SettingATimerAgainReplacesAndRestartsIt) {
  HWND hwnd = CreateRecording(recorder_, WS_POPUP);
  SetTimer(hwnd, 155, 100, nullptr);
  clock().Advance(milliseconds(60));
  SetTimer(hwnd, 155, 100, nullptr);
  clock().Advance(milliseconds(40));
  EXPECT_TRUE(Ticks().empty());
  clock().Advance(milliseconds(60));
  EXPECT_EQ(Ticks(), (std::vector<WPARAM>{155}));
  SetTimer(hwnd, 155, 250, nullptr);
  clock().Advance(milliseconds(100));
  EXPECT_TRUE(Ticks().empty());
  clock().Advance(milliseconds(150));
  EXPECT_EQ(Ticks(), (std::vector<WPARAM>{155}));
}

TEST_F(Timers, KillingATimerDropsItsPendingTick) {
  HWND hwnd = CreateRecording(recorder_, WS_POPUP);
  SetTimer(hwnd, 157, 1100, nullptr);
  // Well past the 1100 ms period, so a tick is already due when the timer is killed.
  clock().Advance(milliseconds(2000));
  EXPECT_TRUE(KillTimer(hwnd, 157));
  EXPECT_TRUE(Ticks().empty());
  // The timer is gone after the first call, so killing it again reports failure.
  EXPECT_FALSE(KillTimer(hwnd, 157));
  SetTimer(hwnd, 158, 10, nullptr);
  clock().Advance(milliseconds(10));
  // Destroying the window must take its due tick along, otherwise the peek below would return a
  // message for a dead handle.
  DestroyWindow(hwnd);
  MSG msg{};
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(hwnd, 158));
}

TEST_F(Timers, ATickWaitsUntilNothingElseDoes) {
  HWND hwnd = CreateRecording(recorder_, WS_POPUP);
  SetTimer(hwnd, 1, 100, nullptr);
  // The tick is due before WM_USER is posted, and still the posted message is taken first.
  clock().Advance(milliseconds(100));
  PostMessageW(hwnd, WM_USER, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // looking did not use the tick up
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  // Taking the tick used it up, and with the clock standing still no new one becomes due.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A timer procedure is a plain function without a context argument, so its results go through a
// global that the test clears first.
std::vector<UINT_PTR> g_threadTicks;
void CALLBACK OnThreadTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
  // Records only calls with a null window and WM_TIMER; a call with other arguments would leave
  // the list short and fail the test.
  if (hwnd == nullptr && message == WM_TIMER) g_threadTicks.push_back(id);
}

TEST_F(Timers, ThreadTimersCallTheirProcedure) {
  g_threadTicks.clear();
  // Without a window the requested id is ignored and a new one is handed out, which has to be kept
  // for KillTimer.
  const UINT_PTR id = SetTimer(nullptr, 0, 50, &OnThreadTimer);
  ASSERT_NE(id, 0u);
  const UINT_PTR other = SetTimer(nullptr, 0, 80, &OnThreadTimer);
  EXPECT_NE(other, id);
  // Passing an id that is in use replaces that timer, here shortening 50 ms to 30. After 30 ms
  // only this one is due, as the other needs 80.
  EXPECT_EQ(SetTimer(nullptr, id, 30, &OnThreadTimer), id);  // the same timer again
  clock().Advance(milliseconds(30));
  Pump();
  EXPECT_EQ(g_threadTicks, (std::vector<UINT_PTR>{id}));
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_TRUE(KillTimer(nullptr, other));
}

TEST_F(Timers, GetMessageWaitsForTheClock) {
  HWND hwnd = CreateRecording(recorder_, WS_POPUP);
  SetTimer(hwnd, 1, 100, nullptr);
  // Waits until a thread is blocked before it moves the clock. Advancing earlier would make the
  // tick due before GetMessageW is reached, and the blocking path would go untested.
  std::thread advancer([&] {
    while (platform::Kernel::Current().WaitingThreads() == 0) std::this_thread::yield();
    clock().Advance(milliseconds(100));
  });
  MSG msg{};
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  advancer.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));

  // In this mode nobody moves the clock by hand: the blocked wait itself carries time to the next
  // tick, exactly one period of 100 ms later.
  clock().SetMode(MachineClock::Mode::AutoAdvance);
  const auto before = clock().Uptime();
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(clock().Uptime() - before, milliseconds(100));
}

TEST_F(Timers, ATimerNeedsAWindowOfTheCallingThread) {
  EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x4444)), 1, 10, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  HWND hwnd = CreateRecording(recorder_, WS_POPUP);
  // The handle is valid here but belongs to another thread, which gives a different error from a
  // handle that names no window.
  std::thread other([&] {
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
  });
  other.join();
}

using Painting = Timers;

TEST_F(Painting, PaintComesOnlyWhenTheQueueIsEmptyAndUntilValidated) {
  HWND hwnd = CreateRecording(recorder_, WS_POPUP | WS_VISIBLE);
  // Clears what creating a visible window left in the queue, so the order below starts from a
  // known state.
  Pump();
  PostMessageW(hwnd, WM_USER, 0, 0);
  // Posted message, paint request and due tick now wait together; they come out as WM_USER,
  // WM_PAINT, WM_TIMER.
  InvalidateRect(hwnd, nullptr, TRUE);
  SetTimer(hwnd, 1, 10, nullptr);
  clock().Advance(milliseconds(10));
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // not validated: still there
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  DispatchMessageW(&msg);  // the default handling validates
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A hidden window keeps its update area but gets no WM_PAINT for it. Once shown, UpdateWindow
// paints directly without the queue, and a second call does nothing because the first paint
// emptied the area.
TEST_F(Painting, HiddenWindowsAreNotPaintedAndUpdateWindowPaintsAtOnce) {
  HWND hwnd = CreateRecording(recorder_, WS_POPUP);
  InvalidateRect(hwnd, nullptr, FALSE);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(Pump(), 0);
  ShowWindow(hwnd, SW_SHOWNA);
  recorder_.Clear();
  UpdateWindow(hwnd);
  EXPECT_EQ(recorder_.Ids({WM_PAINT}).size(), 1u);
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
  UpdateWindow(hwnd);
  EXPECT_EQ(recorder_.Ids({WM_PAINT}).size(), 1u);
}

TEST_F(Painting, RedrawWindowInvalidatesPaintsAtOnceAndReachesChildrenWhenAsked) {
  HWND top = CreateRecording(recorder_, WS_POPUP | WS_VISIBLE);
  HWND child = CreateRecording(recorder_, WS_CHILD | WS_VISIBLE, top, 1);
  Pump();
  recorder_.Clear();
  // Without RDW_ALLCHILDREN only the top window is painted, inside the call itself, so nothing is
  // left for the pump.
  ASSERT_TRUE(RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
  EXPECT_EQ(recorder_.Only({WM_PAINT}).size(), 1u);
  EXPECT_EQ(Pump(), 0);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(child, &update, FALSE));
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
  EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
  EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
  EXPECT_FALSE(RedrawWindow(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x4444)), nullptr, nullptr, RDW_INVALIDATE));
}

// The update area is kept as one rectangle. Adding a and b gives left 10, top 10, right 60, bottom
// 70, which also covers the gap between them.
TEST_F(Painting, UpdateAreaGrowsAndShrinksAsABoundingBox) {
  HWND hwnd = CreateRecording(recorder_, WS_POPUP, nullptr, 0, u"", RECT{0, 0, 100, 80});
  const RECT a{10, 10, 20, 20};
  const RECT b{50, 30, 60, 70};
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, FALSE);
  RECT update{};
  GetUpdateRect(hwnd, &update, FALSE);
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.bottom, 70);
  // Lies wholly beyond the 100 by 80 client area, so it adds nothing and the right edge stays at
  // 60.
  const RECT outside{200, 200, 300, 300};
  InvalidateRect(hwnd, &outside, FALSE);
  GetUpdateRect(hwnd, &update, FALSE);
  EXPECT_EQ(update.right, 60);
  // Covers the full width of the area down to 40, so the rectangle can shrink: its top moves from
  // 10 to 40.
  const RECT top{0, 0, 100, 40};
  ValidateRect(hwnd, &top);
  GetUpdateRect(hwnd, &update, FALSE);
  EXPECT_EQ(update.top, 40);
  const RECT middle{52, 50, 55, 55};
  ValidateRect(hwnd, &middle);  // a hole keeps the bounding box
  GetUpdateRect(hwnd, &update, FALSE);
  EXPECT_EQ(update.top, 40);
  RECT area{};
  // Starts as true so that the false below must have been written by the call. No InvalidateRect
  // here asked for erasing.
  bool erase = true;
  // Taking the area hands it over and empties it, as the next GetUpdateRect shows.
  ASSERT_TRUE(platform::TakeUpdateArea(hwnd, area, erase));
  EXPECT_FALSE(erase);
  EXPECT_EQ(area.right, 60);
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_FALSE(InvalidateRect(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x4444)), nullptr, FALSE));
}

}  // namespace
