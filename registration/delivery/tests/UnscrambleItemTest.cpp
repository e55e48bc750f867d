/*
 * Checks that a second run of UnscrambleItem restores what the first one changed, in place and at
 * the same length, and that no scrambled unit becomes NUL, CR or LF.
 */
#include <gtest/gtest.h>

#include <string>

#include "registration/delivery/UnscrambleItem.h"

namespace {

TEST(UnscrambleItem, TheSameRoutineScramblesAndUnscrambles) {
  std::u16string text = u"secret password 12345";
  UnscrambleItem(text.data());
  EXPECT_NE(text, u"secret password 12345");
  EXPECT_EQ(text.size(), 21u);
  UnscrambleItem(text.data());
  EXPECT_EQ(text, u"secret password 12345");

  std::u16string empty;
  // data() of an empty string points at its terminator, which must stay untouched.
  UnscrambleItem(empty.data());
  EXPECT_EQ(empty, u"");
  UnscrambleItem(nullptr);
}

TEST(UnscrambleItem, NoScrambledUnitCutsOrSplitsAnItem) {
  // Every unit of 8-bit text (and up to 0xFFF), at every place of the key.
  for (char16_t unit = 1; unit < 0x1000; ++unit) {
    std::u16string text(8, unit);
    UnscrambleItem(text.data());
    for (char16_t scrambled : text) {
      // The routine is given no length, so a NUL inside would end the second run early.
      ASSERT_NE(scrambled, u'\0') << static_cast<int>(unit);
      ASSERT_NE(scrambled, u'\r') << static_cast<int>(unit);
      ASSERT_NE(scrambled, u'\n') << static_cast<int>(unit);
    }
  }
}

}  // namespace
