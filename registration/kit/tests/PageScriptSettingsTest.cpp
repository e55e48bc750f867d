/*
 * Checks how four numbers of script text become a rectangle, with the last rectangle read as the
 * reference for signed values. That reference lives in settings shared by the whole process, so it
 * is set before a read and inspected afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/PageScriptSettings.h"

namespace {

// RECT is a plain struct without a comparison. The tests use this one inside EXPECT_TRUE because
// EXPECT_EQ would not find an operator in this unnamed namespace.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class RectArguments : public ::testing::Test {
 protected:
  void SetUp() override { PageScriptSettings::Get().ResetAll(); }
  void TearDown() override { PageScriptSettings::Get().ResetAll(); }

  // Reads one rectangle from the text. Peek comes after Clear, so next tells where a failed read
  // left the stream.
  static std::optional<RECT> Read(std::u16string text, int* next = nullptr) {
    HgStrStream stream(std::move(text));
    auto rect = ReadRectArgument(stream);
    stream.Clear();
    if (next != nullptr) *next = stream.Peek();
    return rect;
  }
};

TEST_F(RectArguments, SignedCoordinatesAreRelativeToTheLastRectangle) {
  struct Case {
    std::u16string text;
    RECT last;
    RECT result;
  };
  // In the sixth case -0 counts as signed and keeps top 2, and +1 keeps the last height 7-2=5,
  // giving bottom 7.
  const Case cases[] = {
      {u"25 285 200 40", {0, 0, 616, 480}, {25, 285, 225, 325}},
      {u"+0 +25 200 40", {25, 285, 225, 325}, {25, 310, 225, 350}},
      {u"+0 +25 +5 40", {25, 285, 225, 325}, {25, 310, 225, 350}},  // the previous width, not 5
      {u"+0 +25 +5 -7", {25, 285, 225, 325}, {25, 310, 225, 350}},
      {u"-265 +25 150 20", {300, 100, 400, 120}, {35, 125, 185, 145}},
      {u"\r\n10\t-0\n 30 +1", {1, 2, 3, 7}, {10, 2, 40, 7}},
      {u"0 0 -20 -10", {5, 5, 6, 6}, {0, 0, 1, 1}},  // signed sizes keep the last ones
  };
  for (const Case& c : cases) {
    // Set anew for each case, because a successful read replaces it with its own result.
    PageScriptSettings::Get().lastRect = c.last;
    const auto rect = Read(c.text);
    ASSERT_TRUE(rect.has_value()) << std::string(c.text.begin(), c.text.end());
    EXPECT_TRUE(*rect == c.result) << std::string(c.text.begin(), c.text.end());
    EXPECT_TRUE(PageScriptSettings::Get().lastRect == c.result);
  }
}

TEST_F(RectArguments, WithoutRelativePositionsASignIsPartOfTheNumber) {
  PageScriptSettings::Get().relativePositions = false;
  PageScriptSettings::Get().lastRect = {100, 100, 200, 200};
  const auto rect = Read(u"+10 -5 +20 30");
  ASSERT_TRUE(rect.has_value());
  // The values are taken as they stand: 10+20 gives right 30 and -5+30 gives bottom 25.
  EXPECT_TRUE(*rect == (RECT{10, -5, 30, 25}));
}

TEST_F(RectArguments, ValuesThatDoNotReadOrLeaveTheRangeRefuseTheRectangle) {
  const RECT last{100, 200, 300, 400};
  struct Case {
    std::u16string text;
    int next;  // where the stream stands after Clear
  };
  // The last size is 200 by 200, so in the final case top is 200+32500=32700 and bottom 32900,
  // past 32767. A read that runs out of numbers stops before the next >, leaving that directive
  // intact.
  const Case cases[] = {
      {u"10 x 5 5", u'x'},
      {u"10 20 30", HgStrStream::kEnd},
      {u"10 20 30\r\n>PAGE", u'>'},
      {u"32768 0 1 1", HgStrStream::kEnd},
      {u"0 -32768 1 1", HgStrStream::kEnd},
      {u"32767 0 1 1", HgStrStream::kEnd},     // right beyond the range
      {u"+32700 0 10 10", HgStrStream::kEnd},  // left beyond it
      {u"0 0 0 99999999999", u'9'},            // no 32-bit number
      {u"0 +32500 1 +1", HgStrStream::kEnd},   // bottom from the last height
  };
  for (const Case& c : cases) {
    PageScriptSettings::Get().lastRect = last;
    int next = 0;
    EXPECT_FALSE(Read(c.text, &next).has_value()) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(next, c.next) << std::string(c.text.begin(), c.text.end());
    EXPECT_TRUE(PageScriptSettings::Get().lastRect == last);
  }
  // Both edges would fit, since -32767+65534 is 32767, so the refusal shows that a size has the
  // same limit as a coordinate.
  EXPECT_FALSE(Read(u"-32767 -32767 65534 65534").has_value());
  EXPECT_TRUE(Read(u"-32767 -32767 32767 32767").has_value());
}

}  // namespace
