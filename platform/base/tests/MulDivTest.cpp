/*
 * Runs MulDiv over a table of operands and expected results, then checks the word packing macros
 * and the sizes of the basic Windows types. The size checks are static assertions, so a wrong size
 * stops the build rather than failing a test.
 */
#include <gtest/gtest.h>

#include "win/types.h"

namespace {

struct MulDivCase {
  int number, numerator, denominator, expected;
};

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsHalfAwayFromZero) {
  const auto& c = GetParam();
  EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
      << c.number << " * " << c.numerator << " / " << c.denominator;
}

// The rows 7/3 and 8/3 sit on either side of a half: (7 + 1) / 3 gives 2 and (8 + 1) / 3 gives 3.
// An expected -1 here marks a failure, from a zero denominator or an overflow. The last row shows
// that the lowest int is still a valid result.
INSTANTIATE_TEST_SUITE_P(Table, MulDivTest,
                         ::testing::Values(MulDivCase{10, 3, 2, 15}, MulDivCase{5, 1, 2, 3}, MulDivCase{-5, 1, 2, -3},
                                           MulDivCase{5, -1, 2, -3}, MulDivCase{-5, -1, 2, 3}, MulDivCase{7, 1, 3, 2},
                                           MulDivCase{8, 1, 3, 3}, MulDivCase{96, 120, 96, 120},
                                           MulDivCase{100, 144, 96, 150}, MulDivCase{1, 1, 0, -1},
                                           MulDivCase{0, 0, 0, -1},
                                           // 64-bit intermediate product
                                           MulDivCase{2000000000, 3, 3, 2000000000},
                                           // results beyond 32 bits fail
                                           MulDivCase{2000000000, 2, 1, -1},
                                           MulDivCase{-2147483647 - 1, 1, 1, -2147483647 - 1}));

TEST(WordMacros, PackAndUnpack) {
  EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
  EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
  EXPECT_EQ(MAKELONG(0x5678, 0x1234), 0x12345678);
  EXPECT_EQ(MAKEWPARAM(1, 2), static_cast<WPARAM>(0x00020001));
  // The cast stores -5 as 0xFFFB, so the macro has to sign-extend the word; read as unsigned it
  // would be 65531.
  EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(static_cast<WORD>(-5), 7)), -5);
  EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(static_cast<WORD>(-5), 7)), 7);
  static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(BOOL) == 4);
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  static_assert(sizeof(WCHAR) == 2);
}

}  // namespace
