#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "registration/kit/tests/RecordingDisplayer.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using namespace std::chrono_literals;
using kittest::RecordingDisplayer;
using platform::MachineClock;
using Texts = std::vector<std::u16string>;

class Displayers : public ::testing::Test {
 protected:
  Displayers() {
    clock_.SetMode(MachineClock::Mode::Manual);
    clock_.RestartProcess();
    start_ = GetTickCount();
  }
  // The process clock in milliseconds, read without stepping it.
  DWORD Now() const { return GetTickCount() - start_; }

  platform::TestMachine machine_;
  MachineClock& clock_ = machine_->Get<MachineClock>();
  DWORD start_ = 0;
};

TEST_F(Displayers, APaceHoldsTheNextWriteUntilItHasRunOutSinceTheLastOne) {
  struct Case {
    SHORT pace;
    int secondAttemptMs;  // when the second write is asked for, after the first at 1000 ms
    DWORD secondWriteMs;  // when it reaches the channel
  };
  const Case cases[] = {
      {15, 1000, 2500}, {15, 2000, 2500}, {15, 2600, 2601},  // one read of the stepping clock {5, 1000, 1500}, {1, 1000, 1100}, {0, 1000, 1000},
      {-3, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pace " << c.pace << " at " << c.secondAttemptMs);
    clock_.SetMode(MachineClock::Mode::Manual);
    clock_.RestartProcess();
    start_ = GetTickCount();
    RecordingDisplayer displayer;
    displayer.SetPace(c.pace);
    clock_.Advance(1000ms);
    displayer.WriteString(u"one", false);  // the first write never waits
    clock_.Advance(std::chrono::milliseconds(c.secondAttemptMs - 1000));
    clock_.SetMode(MachineClock::Mode::Stepping);
    clock_.SetStep(1ms);
    displayer.WriteString(u"two", false);
    ASSERT_EQ(displayer.entries.size(), 2u);
    EXPECT_EQ(displayer.entries[0].tick - start_, 1000u);
    EXPECT_EQ(displayer.entries[1].tick - start_, c.secondWriteMs);
  }
}

TEST_F(Displayers, SwitchesShapeWhatReachesTheChannel) {
  RecordingDisplayer displayer;
  displayer.Print(u"abc", true);
  displayer.WriteString(u"no break", false);
  displayer.Write(u"abcdef", 2, true);
  displayer.Write(u"abc", 99, false);  // a length beyond the text is cut to it
  displayer.Print(nullptr, true);
  EXPECT_EQ(displayer.Texts(), (Texts{u"abc", u"\r\n", u"no break", u"ab", u"\r\n", u"abc", u"", u"\r\n"}));

  // Clear before write: each write replaces the channel's text and brings no line break.
  displayer.entries.clear();
  EXPECT_FALSE(displayer.SetClearBeforeWrite(true));
  displayer.Print(u"abc", true);
  EXPECT_EQ(displayer.Texts(), (Texts{u"<clear>", u"abc"}));
  EXPECT_TRUE(displayer.SetClearBeforeWrite(false));

  // Disabled: nothing is written except single characters.
  displayer.entries.clear();
  EXPECT_TRUE(displayer.SetEnabled(false));
  displayer.Print(u"dropped", true);
  displayer.WriteNumber(5);
  displayer.WriteChar(u'x');
  EXPECT_EQ(displayer.Texts(), (Texts{u"x"}));
  EXPECT_FALSE(displayer.SetEnabled(true));

  EXPECT_EQ(displayer.SetPace(15), 0);
  EXPECT_EQ(displayer.SetPace(5), 15);
}

TEST_F(Displayers, NumbersAndTheLastErrorAreWrittenAsLines) {
  RecordingDisplayer displayer;
  displayer.WriteNumber(-42);
  displayer.WriteNumber(0);
  displayer.WriteNumber(2147483647);
  EXPECT_EQ(displayer.Texts(), (Texts{u"-42", u"\r\n", u"0", u"\r\n", u"2147483647", u"\r\n"}));

  displayer.entries.clear();
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(displayer.WriteLastError(), ERROR_ACCESS_DENIED);
  // The system's text ends in its own line break.
  EXPECT_EQ(displayer.Texts(), (Texts{u"Access is denied.\r\n", u"\r\n"}));

  displayer.entries.clear();
  SetLastError(0xE0001234u);
  EXPECT_EQ(displayer.WriteLastError(), 0xE0001234u);
  EXPECT_EQ(displayer.Texts(), (Texts{u"3758101044", u"\r\n"}));
}

}  // namespace
