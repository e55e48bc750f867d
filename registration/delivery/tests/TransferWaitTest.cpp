// The stopwatch, the busy pause and the idle step of a waiting transfer, on the machine clock.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "afx/CWinApp.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "registration/delivery/Timer.h"
#include "registration/delivery/TransferIdle.h"
#include "win/time.h"
#include "win/user.h"

namespace {

using namespace std::chrono_literals;
using platform::MachineClock;

class TransferWait : public ::testing::Test {
 protected:
  // Each test gets its own machine and so its own clock; the mode a test chooses does not carry
  // over into the next.
  MachineClock& clock() { return machine_->Get<platform::Kernel>().Clock(); }
  platform::TestMachine machine_;
};

TEST_F(TransferWait, TheTimerTruncatesEachUnit) {
  clock().SetMode(MachineClock::Mode::Manual);
  Timer timer;
  // Each row gives an instant since the timer's start and the three readings due there. The units
  // are cut down, not rounded: 1999 ms is 1 second and 199 hundredths, and 59999 ms is still 0
  // minutes.
  struct Case {
    std::chrono::milliseconds at;
    LONG seconds, minutes, hundredths;
  } cases[] = {{0ms, 0, 0, 0}, {9ms, 0, 0, 0}, {10ms, 0, 0, 1}, {1999ms, 1, 0, 199}, {59999ms, 59, 0, 5999},
               {60000ms, 60, 1, 6000}};
  std::chrono::milliseconds now{0};
  for (const Case& c : cases) {
    // Advance takes a distance while the rows hold absolute instants, so the clock moves by the
    // gap from the row before, for example 1989 ms from 10 to 1999. The rows must therefore stay
    // in rising order.
    clock().Advance(c.at - now);
    now = c.at;
    EXPECT_EQ(timer.ElapsedSeconds(), c.seconds) << c.at.count();
    EXPECT_EQ(timer.ElapsedMinutes(), c.minutes) << c.at.count();
    EXPECT_EQ(timer.ElapsedHundredths(), c.hundredths) << c.at.count();
  }
  timer.Restart();
  EXPECT_EQ(timer.ElapsedHundredths(), 0);
}

TEST_F(TransferWait, APauseWaitsOnTheProcessClock) {
  clock().SetMode(MachineClock::Mode::Stepping);
  // The clock moves 7 ms with each reading, so the pause can end only by reading it again and
  // again.
  clock().SetStep(7ms);
  for (LONG tenths : {0, 1, 3}) {
    const LONGLONG before = platform::ProcessClockMs();
    PauseTenths(tenths);
    const LONGLONG waited = platform::ProcessClockMs() - before;
    // Its own first and last readings, and the one after it, move the clock a step each.
    EXPECT_GE(waited, tenths * 100 + 7) << tenths;
    // One tenth must take between 107 and 121 ms: the pause may overrun by the few steps the
    // readings cost, not by another tenth.
    EXPECT_LE(waited, tenths * 100 + 3 * 7) << tenths;
  }
}

// A window that counts what reaches it.
std::vector<UINT>& Delivered() {
  static std::vector<UINT> delivered;
  return delivered;
}
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Creating and destroying a window also sends it system messages, which lie below WM_USER.
  // Leaving them out keeps the list to what a test has posted.
  if (message >= WM_USER) Delivered().push_back(message);
  return DefWindowProcW(window, message, wParam, lParam);
}

class CountingApp : public CWinApp {
 public:
  // Asks for more idle time at counts 0 and 1 and declines at 2, so a loop that honours the answer
  // leaves exactly 0, 1, 2 behind.
  BOOL OnIdle(LONG count) override {
    idleCounts.push_back(count);
    return count < 2;
  }
  std::vector<LONG> idleCounts;
};

std::vector<CWnd*>& IdleCalls() {
  static std::vector<CWnd*> calls;
  return calls;
}
void RecordIdle(CWnd* window) { IdleCalls().push_back(window); }

class TransferIdleStep : public TransferWait {
 protected:
  void SetUp() override {
    WNDCLASSW description{};
    description.lpfnWndProc = &CountingProc;
    description.lpszClassName = u"TransferIdleCounter";
    RegisterClassW(&description);
    window_ = CreateWindowW(u"TransferIdleCounter", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Both lists are function statics that outlive a test, so what an earlier one recorded has to
    // go.
    Delivered().clear();
    IdleCalls().clear();
    TransferCancelFlag = 0;
  }
  void TearDown() override {
    // The callback was given the address of owner_, which dies with the fixture, so it is
    // withdrawn here. The cancel flag is global as well and would end the next test's waits if
    // left raised.
    SetTransferIdleCallback(nullptr, nullptr);
    TransferCancelFlag = 0;
    DestroyWindow(window_);
  }
  HWND window_ = nullptr;
  CountingApp app_;
  CWnd owner_;
};

TEST_F(TransferIdleStep, PumpsWaitingMessagesAndRunsTheIdleWorkUntilDone) {
  SetTransferIdleCallback(&RecordIdle, &owner_);
  PostMessageW(window_, WM_USER + 1, 0, 0);
  PostMessageW(window_, WM_USER + 2, 0, 0);
  bool cancelled = false;
  EXPECT_FALSE(RunTransferIdle(&cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(IdleCalls(), std::vector<CWnd*>{&owner_});
  EXPECT_EQ(Delivered(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(app_.idleCounts, (std::vector<LONG>{0, 1, 2}));

  SetTransferIdleCallback(nullptr, nullptr);
  EXPECT_FALSE(RunTransferIdle());
  EXPECT_EQ(IdleCalls().size(), 1u) << "removed";
}

TEST_F(TransferIdleStep, ACancelEndsTheStepBeforeAnyMessage) {
  SetTransferIdleCallback(&RecordIdle, &owner_);
  PostMessageW(window_, WM_USER + 1, 0, 0);
  TransferCancelFlag = 1;
  bool cancelled = false;
  EXPECT_TRUE(RunTransferIdle(&cancelled));
  EXPECT_TRUE(cancelled);
  // The out parameter is optional; the return value alone also tells of the cancel.
  EXPECT_TRUE(RunTransferIdle());
  EXPECT_EQ(IdleCalls().size(), 2u) << "the callback still runs first";
  EXPECT_TRUE(Delivered().empty());
  EXPECT_TRUE(app_.idleCounts.empty());
}

TEST_F(TransferIdleStep, TheQuitIsLeftForTheLoopThatWaits) {
  PostMessageW(window_, WM_USER + 1, 0, 0);
  PostQuitMessage(7);
  // A pending quit does not count as a cancel: the posted message is still delivered and the step
  // returns false.
  EXPECT_FALSE(RunTransferIdle());
  EXPECT_EQ(Delivered(), std::vector<UINT>{WM_USER + 1});
  MSG message{};
  // GetMessageW returns 0 just for WM_QUIT, with the exit code in wParam. Had the idle step
  // swallowed the quit, this call would find nothing to return.
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
