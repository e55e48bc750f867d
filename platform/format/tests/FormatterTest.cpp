#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/format/tests/FormatTestSupport.h"
#include "win/format.h"
#include "win/text.h"

namespace {

using platform::FormatArg;

struct Case {
  const char16_t* format;
  FormatArg arg;
  const char16_t* expected;
};

std::string Narrow(const std::u16string& text) { return platform::WideToUtf8(text); }

// Every case's argument is followed by an int, so a format can show that the conversion after
// the one under test reads its own argument.
constexpr int kFollowing = 7;

void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(platform::testing::ViaVaList(c.format, c.arg, kFollowing)), Narrow(c.expected)) << Narrow(c.format);
    EXPECT_EQ(Narrow(platform::FormatChecked(c.format, c.arg, kFollowing)), Narrow(c.expected))
        << Narrow(c.format) << " (checked)";
  }
}

TEST(Formatter, Integers) {
  const std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
  Check({
      {u"%d", 42, u"42"},
      {u"%i", -42, u"-42"},
      {u"[%5d]", 42, u"[   42]"},
      {u"[%-5d]", 42, u"[42   ]"},
      {u"%05d", -42, u"-0042"},
      {u"%+d", 42, u"+42"},
      {u"% d", 42, u" 42"},
      {u"%.3d", 7, u"007"},
      {u"[%.0d]", 0, u"[]"},
      {u"[%8.3d]", -7, u"[    -007]"},
      {u"[%08.3d]", 7, u"[     007]"},  // a precision turns the zero flag off
      {u"[%-05d]", 7, u"[7    ]"},
      {u"%u", -1, u"4294967295"},
      {u"%+u", 5, u"5"},
      {u"%x", 255, u"ff"},
      {u"%X", 255, u"FF"},
      {u"%#x", 255, u"0xff"},
      {u"%#X", 0, u"0"},
      {u"%#010x", 255, u"0x000000ff"},
      {u"%o", 8, u"10"},
      {u"%#o", 8, u"010"},
      {u"%#o", 0, u"0"},
      {u"%hd", 65535, u"-1"},
      {u"%hu", 65541, u"5"},
      {u"%ld", -5, u"-5"},
      {u"%lx", static_cast<LONG>(-1), u"ffffffff"},
      {u"%I32d", -5, u"-5"},
      {u"%lld", std::int64_t{1} << 40, u"1099511627776"},
      {u"%I64d", kMin64, u"-9223372036854775808"},
      {u"%I64u", std::int64_t{-1}, u"18446744073709551615"},
      {u"%I64X", std::uint64_t{0xABCDEF0123456789}, u"ABCDEF0123456789"},
      {u"%Iu", std::size_t{12345}, u"12345"},
  });
}

TEST(Formatter, SizePrefixesTakeTheirArgumentAndNoMore) {
  const std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
  Check({
      // z and t are pointer-sized, j is 64 bits
      {u"%zd|%d", std::ptrdiff_t{-5}, u"-5|7"},
      {u"%zu|%d", std::size_t{5}, u"5|7"},
      {u"%zx|%d", std::size_t{0x1FFFFFFFF}, u"1ffffffff|7"},
      {u"%td|%d", std::ptrdiff_t{-1} << 40, u"-1099511627776|7"},
      {u"%tu|%d", std::ptrdiff_t{-1}, u"18446744073709551615|7"},
      {u"%tx|%d", std::ptrdiff_t{0x100000000}, u"100000000|7"},
      {u"%jd|%d", kMin64, u"-9223372036854775808|7"},
      {u"%ju|%d", std::uint64_t{1} << 63, u"9223372036854775808|7"},
      {u"%jX|%d", std::int64_t{-1}, u"FFFFFFFFFFFFFFFF|7"},
      // F and N are read and change nothing
      {u"%Fd|%d", -3, u"-3|7"},
      {u"%Nu|%d", -1, u"4294967295|7"},
      {u"%Fx|%d", 0xABC, u"abc|7"},
      {u"%NFs|%d", u"far", u"far|7"},
      // hh is 16 bits, as h
      {u"%hhx|%d", 0x12345, u"2345|7"},
      {u"%hhx|%d", 0x123, u"123|7"},
      {u"%hhd|%d", 0x18000, u"-32768|7"},
      {u"%hhu|%d", 65541, u"5|7"},
      {u"%hhd|%d", 255, u"255|7"},
      // prefixes in a row add up: 64 bits win over h, I32 takes I64 back
      {u"%hld|%d", 65535, u"-1|7"},
      {u"%hI64d|%d", std::int64_t{-1} << 32, u"-4294967296|7"},
      {u"%I64I32x|%d", 0x12345678, u"12345678|7"},
      {u"%Fzu|%d", std::size_t{1} << 40, u"1099511627776|7"},
  });
}

TEST(Formatter, CharactersStringsAndPointers) {
  Check({
      {u"%c", u'\u00E9', u"\u00E9"},
      {u"%c", u'\u0410', u"\u0410"},
      {u"%lc", 0x410, u"\u0410"},
      {u"%wc", 0x410, u"\u0410"},
      {u"%hc", 0x80, u"\u0080"},  // the classic locale: byte n is U+00nn
      {u"%C", 0xE9, u"\u00E9"},
      {u"[%3c]", u'x', u"[  x]"},
      {u"[%-3c]", u'x', u"[x  ]"},
      {u"%s", u"abc", u"abc"},
      {u"%ls", u"\u0410b", u"\u0410b"},
      {u"%ws", u"w", u"w"},
      {u"%S", "narrow", u"narrow"},
      {u"%hs", "\x80\xE9", u"\u0080\u00E9"},
      {u"%.2s", u"abcdef", u"ab"},
      {u"%.2S", "abcdef", u"ab"},
      {u"[%5s]", u"abc", u"[  abc]"},
      {u"[%-5s]", u"abc", u"[abc  ]"},
      {u"[%05s]", u"ab", u"[000ab]"},
      {u"%s", static_cast<const WCHAR*>(nullptr), u"(null)"},
      {u"%.3s", static_cast<const WCHAR*>(nullptr), u"(nu"},
      {u"%S", static_cast<const char*>(nullptr), u"(null)"},
      {u"%p", reinterpret_cast<void*>(std::uintptr_t{0x1234ABCD}), u"000000001234ABCD"},
      {u"[%18p]", static_cast<void*>(nullptr), u"[  0000000000000000]"},
  });
}

TEST(Formatter, FloatingPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  const double defaultNan = -std::numeric_limits<double>::quiet_NaN();  // the processor's 0/0
  Check({
      {u"%f", 1.5, u"1.500000"},
      {u"%.2f", 0.125, u"0.13"},  // halves round away from zero
      {u"%.0f", 2.5, u"3"},
      {u"%.0f", 0.5, u"1"},
      {u"%+.1f", 2.25, u"+2.3"},
      {u"%.1f", 9.96, u"10.0"},
      {u"%.3f", 1e-5, u"0.000"},
      {u"%f", -0.0, u"-0.000000"},
      {u"%.20f", 0.1, u"0.10000000000000001000"},  // 17 significant digits, then zeros
      {u"%f", 1e20, u"100000000000000000000.000000"},
      {u"[%010.2f]", -3.14159, u"[-000003.14]"},
      {u"[%-8.1f]", 2.0, u"[2.0     ]"},
      {u"%#.0f", 1.0, u"1."},
      {u"%e", 1.5, u"1.500000e+000"},
      {u"%E", 12345.678, u"1.234568E+004"},
      {u"%.3e", 0.0, u"0.000e+000"},
      {u"%.2e", 9.999, u"1.00e+001"},
      {u"%e", 1e-300, u"1.000000e-300"},
      {u"%g", 0.0001, u"0.0001"},
      {u"%g", 0.00001, u"1e-005"},
      {u"%g", 123456789.0, u"1.23457e+008"},
      {u"%G", 1e-10, u"1E-010"},
      {u"%g", 100000.0, u"100000"},
      {u"%g", 1000000.0, u"1e+006"},
      {u"%g", 0.0, u"0"},
      {u"%#g", 1.0, u"1.00000"},
      {u"%.3g", 2.5, u"2.5"},
      {u"%f", inf, u"1.#INF00"},
      {u"%f", -inf, u"-1.#INF00"},
      {u"%e", inf, u"1.#INF00e+000"},
      {u"%g", std::numeric_limits<double>::quiet_NaN(), u"1.#QNAN"},
      {u"%f", defaultNan, u"-1.#IND00"},
      {u"%.1f", 1.0f, u"1.0"},
  });
}

// The marker of infinity and NaN stands in the fraction's place and is cut and rounded like
// digits, by its units' codes: 'N' is above '5', so %.2f of 1.#INF rounds the 'I' up to 'J'.
TEST(Formatter, InfinityAndNanFollowThePrecision) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double defaultNan = -nan;
  Check({
      {u"%.2g", nan, u"1.$"},
      {u"%010.2lf", inf, u"0000001.#J"},
      {u"%.2f", inf, u"1.#J"},
      {u"%.3f", inf, u"1.#IO"},
      {u"%.4f", inf, u"1.#INF"},
      {u"%.1f", inf, u"1.$"},
      {u"%.0f", inf, u"1"},
      {u"%#.0f", inf, u"1."},
      {u"[%-8.2f]", -inf, u"[-1.#J   ]"},
      {u"%.3f", defaultNan, u"-1.#IO"},
      {u"%.1e", -inf, u"-1.$e+000"},
      {u"%.3E", nan, u"1.#QOE+000"},
      {u"%.5g", nan, u"1.#QNB"},
      {u"%.1g", inf, u"1"},
      {u"%#.1g", inf, u"1."},
      {u"%#g", inf, u"1.#INF0"},    // # pads with zeros as it keeps a %g's zeros
      {u"%#.9G", nan, u"1.#QNAN000"},
      {u"%.9g", nan, u"1.#QNAN"},
  });
}

TEST(Formatter, DigitsBeyondSeventeenAreZeros) {
  const std::u16string expected = u"10000000000000001" + std::u16string(284, u'0');
  EXPECT_EQ(platform::FormatChecked(u"%.0f", 1e300), expected);
  EXPECT_EQ(platform::FormatChecked(u"%.20e", 1.0 / 3), u"3.33333333333333310000e-001");
  EXPECT_EQ(platform::FormatChecked(u"%.2147483647g", 1.5), u"1.5");
}

// A directive that is not understood might have been meant to take arguments: the rest of the
// format is text, so no later conversion reads an argument meant for another.
TEST(Formatter, AnUnknownDirectiveLeavesTheRestAsText) {
  Check({
      {u"%y|%d", 7, u"%y|%d"},
      {u"%d|%a|%d|%%", 5, u"5|%a|%d|%%"},
      {u"%d|%lk%s", 5, u"5|%lk%s"},
      {u"%d|50%", 7, u"7|50%"},
      {u"%d|%5", 7, u"7|%5"},
      {u"%d|%I6d", 7, u"7|%I6d"},
      {u"%99999999999d|%d", 7, u"%99999999999d|%d"},
      {u"100%%|%d", 7, u"100%|7"},
  });
}

TEST(Formatter, PercentNIsRefused) {
  int count = -1;
  WCHAR buffer[16] = u"untouched";
  EXPECT_EQ(_snwprintf(buffer, 16, u"ab%n", &count), -1);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(swprintf(buffer, 16, u"%d%n|%d", 1, &count, 2), -1);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(buffer[0], 0);
  char narrow[16];
  EXPECT_EQ(_snprintf(narrow, 16, "%hn", &count), -1);
  EXPECT_EQ(sprintf_s(narrow, 16, "x%n", &count), -1);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(StringCchPrintfW(buffer, 16, u"%n", &count), STRSAFE_E_INSUFFICIENT_BUFFER);
  // The checked form has no argument a count could be written through: %n stays text.
  EXPECT_EQ(platform::FormatChecked(u"%n|%d", 7), u"%n|7");
  EXPECT_EQ(platform::FormatChecked(u"%n|%d", &count, 7), u"%n|%d");
  EXPECT_EQ(count, -1);
}

TEST(Formatter, StarTakesWidthAndPrecision) {
  WCHAR buffer[64];
  EXPECT_EQ(swprintf(buffer, 64, u"[%*d]", 5, 42), 7);
  EXPECT_EQ(std::u16string(buffer), u"[   42]");
  swprintf(buffer, 64, u"[%*d]", -5, 42);
  EXPECT_EQ(std::u16string(buffer), u"[42   ]");
  swprintf(buffer, 64, u"[%.*s]", 2, u"abcdef");
  EXPECT_EQ(std::u16string(buffer), u"[ab]");
  swprintf(buffer, 64, u"[%*.*f]", 8, -1, 1.5);  // a negative precision counts as none
  EXPECT_EQ(std::u16string(buffer), u"[1.500000]");
  EXPECT_EQ(platform::FormatChecked(u"[%*.*s]", 5, 2, u"abcdef"), u"[   ab]");
}

// Digits after the * carry on the width it gave: with 2, %*1d has a width of 21.
TEST(Formatter, DigitsAfterStarCarryOnTheWidth) {
  Check({
      {u"[%*1d]", 2, u"[                    7]"},
      {u"[%*1d]", -2, u"[7                    ]"},
      {u"[%-*0d]", 0, u"[7]"},
      {u"[%*03d]", 0, u"[  7]"},
      {u"[%0*2d]", 0, u"[07]"},
  });
  WCHAR buffer[8];
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%*12d", 3, 7), 312);
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%*99999999999d", 1, 7), 2147483647);  // the width stops at INT_MAX
  EXPECT_EQ(swprintf(buffer, 8, u"%*99d|%d", 0, 1, 2), -1);
  EXPECT_EQ(std::u16string(buffer), u"       ");
}

TEST(Formatter, AlternatePointerHasTheUpperCasePrefix) {
  const auto* pointer = reinterpret_cast<void*>(std::uintptr_t{0x1234ABCD});
  Check({
      {u"%#p", pointer, u"0X000000001234ABCD"},
      {u"[%#20p]", pointer, u"[  0X000000001234ABCD]"},
      {u"[%-#20p]", pointer, u"[0X000000001234ABCD  ]"},
      {u"%#p", static_cast<void*>(nullptr), u"0000000000000000"},  // as %#X of 0
  });
}

TEST(Formatter, LongWidthsAreCountedNotStored) {
  WCHAR buffer[8];
  EXPECT_EQ(swprintf(buffer, 8, u"%2000000000d", 1), -1);
  EXPECT_EQ(std::u16string(buffer), u"       ");
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%.2000000000f", 1.0), 2000000002);
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%2147483647d%d", 1, 2), -1);  // more than an int can count
}

}  // namespace
