/*
 * Checks how the process-wide accessibility options and the screen's DPI together decide whether,
 * and by how much, ScaleRectForDpi enlarges a rectangle, and how option words are parsed. The
 * fixture sets up a screen on a test machine, and Refresh brings its DPI and contrast into the
 * settings object that the tests share. Because Reset also clears the options, a test has to
 * switch scaling or contrast on after calling it, not before.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "afx/CRect.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/HgStrStream.h"

namespace {

// The process-wide settings, fresh for each test: options off, screen read from the test's machine.
class Accessibility : public ::testing::Test {
 protected:
  Accessibility() { Reset(96, false); }
  // The settings object outlives the test, so options left on here would reach whatever test runs
  // next in the process.
  ~Accessibility() override { settings_.ModifyFlags(0, 0xFFFFFFFF); }

  void Reset(int dpi, bool highContrast) {
    machine_->Get<platform::Screen>().SetDpi(dpi);
    machine_->Get<platform::Screen>().SetHighContrast(highContrast);
    settings_.ModifyFlags(0, 0xFFFFFFFF);
    // Comes after the two setters so that the values read are the new ones.
    settings_.Refresh();
  }
  DWORD Parse(DWORD before, const std::u16string& line) {
    // Adding before and removing its complement leaves exactly those bits, whatever was set: 0x3
    // adds 0x3 and removes 0xFFFFFFFC.
    settings_.ModifyFlags(before, ~before);
    HgStrStream stream(line);
    AccessibilitySettings::Parse(stream);
    return settings_.GetOptions();
  }

  platform::TestMachine machine_;
  AccessibilitySettings& settings_ = AccessibilitySettings::Get();
};

TEST_F(Accessibility, RefreshReadsTheScreenAndTheSystem) {
  Reset(120, true);
  EXPECT_EQ(settings_.GetDpiX(), 120);
  EXPECT_EQ(settings_.GetDpiY(), 120);
  EXPECT_TRUE(settings_.IsHighContrast());
  EXPECT_FALSE(settings_.HighContrastApplies());  // the option is off
  settings_.ModifyFlags(AccessibilitySettings::kContrast, 0);
  EXPECT_TRUE(settings_.HighContrastApplies());
  Reset(96, false);
  EXPECT_EQ(settings_.GetDpiX(), 96);
  EXPECT_FALSE(settings_.IsHighContrast());
}

TEST_F(Accessibility, ParseSetsAndClearsByWord) {
  struct Case {
    DWORD before;
    std::u16string line;
    DWORD after;
  };
  const Case cases[] = {
      {0x3, u"-all, +scaling", 0x1},
      {0x0, u"+CONTRAST ,+Scaling\n", 0x3},
      {0x0, u"+all", 0xFFFFFFFF},
      {0x1, u"scaling", 0x1},   // loses its first letter and matches nothing
      {0x3, u"xscaling", 0x2},  // any first character other than '+' clears
      {0x1, u"+nothing, , +", 0x1},
      {0x1, u"+contrast", 0x3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    EXPECT_EQ(Parse(c.before, c.line), c.after);
  }
}

TEST_F(Accessibility, ScaleRectForDpiScalesPositionAndSizeWithScalingOn) {
  CRect page(0, 0, 616, 480);
  Reset(120, false);
  ScaleRectForDpi(page);
  EXPECT_EQ(page, CRect(0, 0, 616, 480));  // scaling off
  settings_.ModifyFlags(AccessibilitySettings::kScaling, 0);
  ScaleRectForDpi(page);
  EXPECT_EQ(page, CRect(0, 0, 770, 600));
  // Position and size truncate on their own: 25 * 1.25 = 31, 13 * 1.25 = 16.
  CRect control(25, -13, 38, 0);
  ScaleRectForDpi(control);
  // Right and bottom are the scaled position plus the scaled size: 31 + 16 = 47 and -16 + 16 = 0.
  // The top, -16.25, is cut towards zero.
  EXPECT_EQ(control, CRect(31, -16, 47, 0));
  // Far out, the results stay in range instead of wrapping.
  CRect huge(INT_MIN, 0, INT_MAX, 1);
  ScaleRectForDpi(huge);
  EXPECT_EQ(huge, CRect(INT_MIN, 0, INT_MAX, 1));
  Reset(96, false);
  settings_.ModifyFlags(AccessibilitySettings::kScaling, 0);
  CRect same(3, 4, 50, 60);
  ScaleRectForDpi(same);
  EXPECT_EQ(same, CRect(3, 4, 50, 60));
}

TEST_F(Accessibility, ScaleRectForDpiAtEachScreenDpi) {
  struct Case {
    int dpi;
    CRect page;      // 0 0 616 480
    CRect control;   // 25 285 200 x 40
  };
  // At 144 DPI the factor is 1.5: top 285 gives 427.5, cut to 427, and height 40 gives 60, which
  // puts the bottom at 487.
  const Case cases[] = {
      {96, CRect(0, 0, 616, 480), CRect(25, 285, 225, 325)},
      {120, CRect(0, 0, 770, 600), CRect(31, 356, 281, 406)},
      {144, CRect(0, 0, 924, 720), CRect(37, 427, 337, 487)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    Reset(c.dpi, false);
    settings_.ModifyFlags(AccessibilitySettings::kScaling, 0);
    CRect page(0, 0, 616, 480);
    CRect control(25, 285, 225, 325);
    ScaleRectForDpi(page);
    ScaleRectForDpi(control);
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(control, c.control);
  }
}

}  // namespace
