/*
 * Checks the formatter that compares each conversion with the C++ type of its argument. A
 * conversion whose argument is missing or of the wrong kind is copied to the output as text, and
 * the refused argument stays next in line for the conversion after it. The first tests use
 * FormatChecked, which returns a string; the later ones use FormatCheckedTo, which writes into a
 * counted buffer and returns the length, or -1 when the text is cut. The last test feeds random
 * formats to the buffer form.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "win/format.h"

namespace {

using platform::FormatChecked;

// An unscoped enum counts as an int argument, so Green prints as 1 under %d.
enum Color { Red, Green };

TEST(CheckedFormat, MatchingArgumentsFormatAsUsual) {
  EXPECT_EQ(FormatChecked(u"The character '%c' is not allowable in %s", u'a', u"Name"),
            u"The character 'a' is not allowable in Name");
  EXPECT_EQ(FormatChecked(u"at least %ld.", LONG{6}), u"at least 6.");
  EXPECT_EQ(FormatChecked(u"%d %u %x", Green, DWORD{0xFFFFFFFF}, BYTE{0xAB}), u"1 4294967295 ab");
  // The view covers four units of a longer literal with no terminator after them, so the formatter
  // must go by its length; reading on to the terminator would give "viewed".
  EXPECT_EQ(FormatChecked(u"%s|%s|%S|%hs", std::u16string(u"owned"), std::u16string_view(u"viewed").substr(0, 4),
                          std::string("narrow"), "lit"),
            u"owned|view|narrow|lit");
  EXPECT_EQ(FormatChecked(u"%I64d %Iu %lld", std::int64_t{-1}, std::size_t{2}, 3LL), u"-1 2 3");
  // %hhx keeps 16 bits, so 0x12345 prints as 2345. In %*1d the argument 1 starts the width and the
  // digit 1 carries it on to 11, which is ten spaces and the 5.
  EXPECT_EQ(FormatChecked(u"%zu %td %jd %hhx %Fd %Nx %*1d", std::size_t{1}, std::ptrdiff_t{-2}, std::intmax_t{3},
                          0x12345, 4, 0xF, 1, 5),
            u"1 -2 3 2345 4 f " + std::u16string(10, u' ') + u"5");
  // 2.25 is exact in binary, so this is a true half and it rounds away from zero to 2.3.
  EXPECT_EQ(FormatChecked(u"%.1f %g", 2.25, 0.5f), u"2.3 0.5");
  int object = 0;
  EXPECT_EQ(FormatChecked(u"%p", &object).size(), sizeof(void*) * 2);
  // The static type decides, not the value: a null const WCHAR* is still a string, while the null
  // void* in the next test is refused by %s.
  EXPECT_EQ(FormatChecked(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
  EXPECT_EQ(FormatChecked(u"%d", 1, 2, 3), u"1");  // extra arguments are ignored
}

TEST(CheckedFormat, WrongKindsStayAsTextAndTakeNothing) {
  struct Case {
    std::u16string got;
    std::u16string_view expected;
  };
  // In the %zu|%d case, %zu refuses the int 5 and %d then prints that 5, leaving the 6 unused. In
  // the %*1d|%d case the string is refused as a width and is still next for %d, so both stay text
  // and the 7 is never reached.
  const Case cases[] = {
      {FormatChecked(u"%d and %s", u"text"), u"%d and text"},
      {FormatChecked(u"%s", 42), u"%s"},
      {FormatChecked(u"%S", u"wide"), u"%S"},
      {FormatChecked(u"%s", "narrow"), u"%s"},
      {FormatChecked(u"%d", 1.5), u"%d"},
      {FormatChecked(u"%f", 1), u"%f"},
      {FormatChecked(u"%d", std::size_t{5}), u"%d"},  // 64 bits where 32 are read
      {FormatChecked(u"%I64d", 5), u"%I64d"},         // 32 bits where 64 are read
      {FormatChecked(u"%p", u"text"), u"%p"},
      {FormatChecked(u"%s", static_cast<void*>(nullptr)), u"%s"},
      {FormatChecked(u"%c", u"c"), u"%c"},
      {FormatChecked(u"%*d", 5), u"%*d"},  // the width is there, the value is not
      {FormatChecked(u"%*d", u"5", 42), u"%*d"},
      {FormatChecked(u"%n", 0), u"%n"},
      // the size prefixes choose the kind
      {FormatChecked(u"%zu|%d", 5, 6), u"%zu|5"},
      {FormatChecked(u"%td", 5), u"%td"},
      {FormatChecked(u"%jd", 5), u"%jd"},
      {FormatChecked(u"%hhd", std::int64_t{5}), u"%hhd"},
      {FormatChecked(u"%Fd", std::size_t{5}), u"%Fd"},
      {FormatChecked(u"%Nx", 2.5), u"%Nx"},
      {FormatChecked(u"%hI64d", 5), u"%hI64d"},
      {FormatChecked(u"%I64I32d", std::int64_t{5}), u"%I64I32d"},
      {FormatChecked(u"%*1d|%d", u"2", 7), u"%*1d|%d"},
      {FormatChecked(u"%*1d", 2.0, 7), u"%*1d"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(CheckedFormat, MissingArgumentsStayAsText) {
  EXPECT_EQ(FormatChecked(u"Please enter your %s."), u"Please enter your %s.");
  // %d uses up the only argument; each later conversion stays whole, prefix included.
  EXPECT_EQ(FormatChecked(u"%d %zu %jx %tx %hhd %Fd", 1), u"1 %zu %jx %tx %hhd %Fd");
  EXPECT_EQ(FormatChecked(u"[%*1d]", 2), u"[%*1d]");
  EXPECT_EQ(FormatChecked(u"%s %s", u"a"), u"a %s");
  EXPECT_EQ(FormatChecked(u"You must select at least %d choices from the %s group.", 2),
            u"You must select at least 2 choices from the %s group.");
  EXPECT_EQ(FormatChecked(u"%5.2s|%-3d|", u"abc", 7), u"   ab|7  |");
}

TEST(CheckedFormat, IntoABufferWithTheCountedRule) {
  WCHAR buffer[6];
  EXPECT_EQ(platform::FormatCheckedTo(buffer, 6, u"%s=%d", u"ab", 12), 5);
  EXPECT_EQ(std::u16string(buffer), u"ab=12");
  // The text abc=12 has six units and needs a seventh for the terminator, so the last digit is cut
  // and the result is -1, but the buffer still ends in a terminator.
  EXPECT_EQ(platform::FormatCheckedTo(buffer, 6, u"%s=%d", u"abc", 12), -1);
  EXPECT_EQ(std::u16string(buffer), u"abc=1");
  EXPECT_EQ(platform::FormatCheckedTo(buffer, 6, u"%s=%d", 12), 5);
  EXPECT_EQ(std::u16string(buffer), u"%s=12");
  EXPECT_EQ(platform::FormatCheckedTo(buffer, 0, u"x"), -1);
}

// Formats from translations can hold anything: random ones must come out within the buffer and
// never read an argument of the wrong kind (the sanitizers watch the reads).
TEST(CheckedFormat, RandomFormatsStayInBounds) {
  // The percent sign is listed twice to make directives likelier. The list also holds an unpaired
  // surrogate and the %n letter.
  const char16_t* tokens[] = {u"%", u"%", u"-",  u"+", u" ",  u"#",      u"0",     u"12",  u"7", u".",
                              u"*", u"h", u"hh", u"l", u"ll", u"I",      u"I64",   u"I32", u"w", u"L",
                              u"d", u"u", u"x",  u"o", u"s",  u"S",      u"c",     u"C",   u"p", u"e",
                              u"f", u"g", u"n",  u"a", u"%%", u"\u00E9", u"\xD800", u"z", u"t",
                              u"j", u"F", u"N",  u"*1"};
  // The fixed seed gives the same formats on every run, so a failure can be repeated.
  std::mt19937 random(5);
  for (int i = 0; i < 20000; ++i) {
    std::u16string format;
    const int length = static_cast<int>(random() % 10);
    for (int t = 0; t < length; ++t) format += tokens[random() % std::size(tokens)];
    WCHAR buffer[16];
    // The call is told of 15 units, so this sixteenth one must survive.
    buffer[15] = u'#';
    const int result =
        platform::FormatCheckedTo(buffer, 15, format, 3, u"wide", "narrow", 2.5, std::int64_t{-4}, &random);
    EXPECT_EQ(buffer[15], u'#');
    EXPECT_LE(result, 14);
    // A missing terminator would let the view run to 15 units or more, so this also checks that
    // the text is terminated.
    EXPECT_LT(std::u16string_view(buffer).size(), 15u);
  }
}

}  // namespace
