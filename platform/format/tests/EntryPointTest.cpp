/*
 * Checks how the printf-style entry points treat text that does not fit, bad parameters, and
 * characters the output cannot hold. On a full buffer they differ: swprintf cuts and terminates,
 * _snwprintf and _snprintf fill it without a terminator, sprintf_s empties it, wsprintfW stops at
 * a fixed cap, and StringCchPrintfW cuts and returns an HRESULT. The fixture fills its buffers
 * with a sentinel, so a test can see which units a call left alone. The va_list forms are reached
 * through small variadic wrappers near the end.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/format.h"

namespace {

// Marks a unit that no call has written; a '#' in an expected buffer below means that unit was
// left untouched.
constexpr WCHAR kSentinel = u'#';

// Gtest builds a new fixture for each test, so the buffers start full of sentinels. They are
// longer than the 1024-unit cap of wsprintfW, which leaves room to look just past it. The machine
// supplies the ANSI code page that the wsprintf functions convert through.
class EntryPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    for (WCHAR& c : wide) c = kSentinel;
    for (char& c : narrow) c = '#';
  }
  platform::TestMachine machine;
  WCHAR wide[2048];
  char narrow[2048];
};

TEST_F(EntryPoint, SwprintfAlwaysTerminatesAndReportsTheCut) {
  struct Case {
    const char16_t* text;
    int result;
    const char16_t* stored;
  };
  // A count of 4 holds three units and the terminator, so "abcd" is stored as "abc" and reported
  // as -1.
  for (const Case& c : {Case{u"abc", 3, u"abc"}, Case{u"abcd", -1, u"abc"}, Case{u"", 0, u""}}) {
    EXPECT_EQ(swprintf(wide, 4, u"%s", c.text), c.result) << c.result;
    EXPECT_EQ(std::u16string(wide), c.stored);
  }
  EXPECT_EQ(swprintf(wide, 0, u"x"), -1);
  EXPECT_EQ(swprintf(nullptr, 4, u"x"), -1);
  EXPECT_EQ(swprintf(wide, 4, nullptr), -1);
  EXPECT_EQ(wide[0], 0);
}

TEST_F(EntryPoint, TraceBufferOf512) {
  const std::u16string fits(511, u'a');
  EXPECT_EQ(swprintf(wide, 512, u"%s", fits.c_str()), 511);
  EXPECT_EQ(std::u16string(wide), fits);
  const std::u16string over(512, u'b');
  EXPECT_EQ(swprintf(wide, 512, u"%s", over.c_str()), -1);
  EXPECT_EQ(std::u16string(wide), std::u16string(511, u'b'));
}

TEST_F(EntryPoint, SnwprintfDoesNotTerminateWhenFull) {
  struct Case {
    const char16_t* text;
    int result;
    std::u16string stored;  // the first five units of the buffer
  };
  // The explicit length keeps the embedded terminator and the sentinel after it. With "abcd" the
  // count is used up exactly: the call returns 4, writes no terminator, and the buffer must not be
  // read as a C string.
  const Case cases[] = {
      {u"abc", 3, std::u16string(u"abc\0#", 5)},
      {u"abcd", 4, u"abcd#"},
      {u"abcdef", -1, u"abcd#"},
  };
  for (const Case& c : cases) {
    // Restores the sentinels that the case before has overwritten.
    SetUp();
    EXPECT_EQ(_snwprintf(wide, 4, u"%s", c.text), c.result);
    EXPECT_EQ(std::u16string(wide, 5), c.stored);
  }
  // A null buffer with a count of zero only measures: "12-ab" is 5 units. With any other count, as
  // in the next call, null is an error.
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%d-%s", 12, u"ab"), 5);
  EXPECT_EQ(_snwprintf(nullptr, 4, u"x"), -1);

  SetUp();
  EXPECT_EQ(_snprintf(narrow, 4, "%s", "abcd"), 4);
  EXPECT_EQ(std::string(narrow, 5), "abcd#");
  EXPECT_EQ(_snprintf(narrow, 4, "%d", 123456), -1);
  EXPECT_EQ(std::string(narrow, 5), "1234#");
  // The output is exactly 8 bytes, so no terminator follows and the comparison has to pass the
  // length.
  EXPECT_EQ(_snprintf(narrow, 8, "%s|%S|%ls", "ab", u"cd", u"ef"), 8);
  EXPECT_EQ(std::string(narrow, 8), "ab|cd|ef");
  EXPECT_EQ(_snprintf(narrow, 8, "\xE9%s%c", "\xFF", 0x80), 3);  // bytes above 0x7F pass through
  EXPECT_EQ(std::string(narrow), "\xE9\xFF\x80");
}

// Wide text the narrow output cannot hold fails the call; a single such character is left out
// and the call goes on.
TEST_F(EntryPoint, NarrowOutputCannotHoldWideTextAboveLatin1) {
  EXPECT_EQ(_snprintf(narrow, 16, "%S", u"\u00E9"), 1);
  EXPECT_EQ(narrow[0], '\xE9');
  EXPECT_EQ(_snprintf(narrow, 16, "a%Sb", u"\u0100"), -1);
  EXPECT_EQ(sprintf_s(narrow, 16, "%S", u"\u20AC"), -1);
  // sprintf_s empties the buffer for this failure just as it does for text that is too long.
  EXPECT_EQ(narrow[0], 0);

  EXPECT_EQ(_snprintf(narrow, 16, "a%Cb", 0x20AC), 2);
  EXPECT_EQ(std::string(narrow), "ab");
  EXPECT_EQ(_snprintf(narrow, 16, "a%3Cb|%d", 0x20AC, 7), 4);  // no padding either
  EXPECT_EQ(std::string(narrow), "ab|7");
  // The first two characters are above 0xFF and are dropped, but their arguments are still
  // consumed, so %C gets 0xE9 and %d gets 7.
  EXPECT_EQ(_snprintf(narrow, 16, "%lc%wc%C|%d", 0x100, 0x20AC, 0xE9, 7), 3);
  EXPECT_EQ(std::string(narrow), "\xE9|7");
  EXPECT_EQ(sprintf_s(narrow, 16, "[%C]", 0x100), 2);
  EXPECT_EQ(std::string(narrow), "[]");
}

// The size prefixes keep the arguments in step in the narrow functions too.
TEST_F(EntryPoint, NarrowSizePrefixes) {
  EXPECT_EQ(_snprintf(narrow, 16, "%zu|%d", std::size_t{5}, 7), 3);
  EXPECT_EQ(std::string(narrow), "5|7");
  EXPECT_EQ(_snprintf(narrow, 32, "%zx %d", static_cast<std::size_t>(-1), 7), 18);
  EXPECT_EQ(std::string(narrow), "ffffffffffffffff 7");
  // %hhx keeps 16 bits, not 8, so 0x123 prints in full.
  EXPECT_EQ(sprintf_s(narrow, 16, "%jd|%hhx|%Fd", std::int64_t{-2}, 0x123, 4), 8);
  EXPECT_EQ(std::string(narrow), "-2|123|4");
}

TEST_F(EntryPoint, SprintfSEmptiesTheBufferWhenTooSmall) {
  EXPECT_EQ(sprintf_s(narrow, 4, "%s", "abc"), 3);
  EXPECT_EQ(std::string(narrow), "abc");
  EXPECT_EQ(sprintf_s(narrow, 4, "%s", "abcd"), -1);
  EXPECT_EQ(std::string(narrow), "");
  EXPECT_EQ(sprintf_s(nullptr, 4, "x"), -1);
  EXPECT_EQ(sprintf_s(narrow, 4, nullptr), -1);
}

TEST_F(EntryPoint, WsprintfCapsAt1024AndLacksFloatingPoint) {
  const std::u16string longText(2000, u'x');
  // wsprintfW is given no buffer size; it stops at 1023 units and a terminator, whatever the
  // caller's buffer holds.
  EXPECT_EQ(wsprintfW(wide, u"%s", longText.c_str()), 1023);
  EXPECT_EQ(std::u16string(wide), std::u16string(1023, u'x'));
  EXPECT_EQ(wide[1024], kSentinel);

  EXPECT_EQ(wsprintfW(wide, u"%f|%d", 7), 4);  // %f takes nothing, so %d reads the 7
  EXPECT_EQ(std::u16string(wide), u"%f|7");
  // The star, the plus flag and %o are not known here. Those directives are copied as text and
  // take nothing, so the final %d reads the first 5.
  wsprintfW(wide, u"%*d|%+d|%o|%d", 5, 5);
  EXPECT_EQ(std::u16string(wide), u"%*d|%+d|%o|5");
  wsprintfW(wide, u"%-4d|%04X|%#x|%I64d|%lu|%5.2s|%c", 7, 0xAB, 0xAB, -5LL, 0xFFFFFFFFu, u"xyz", u'\u0410');
  EXPECT_EQ(std::u16string(wide), u"7   |00AB|0xab|-5|4294967295|   xy|\u0410");
  EXPECT_EQ(wsprintfW(nullptr, u"x"), 0);
}

TEST_F(EntryPoint, WsprintfConvertsThroughTheAnsiCodePage) {
  wsprintfW(wide, u"%S|%hc", "\x80", 0x80);
  EXPECT_EQ(std::u16string(wide), u"\u20AC|\u20AC");
  swprintf(wide, 16, u"%S|%hc", "\x80", 0x80);  // the C runtime's classic locale
  EXPECT_EQ(std::u16string(wide), u"\u0080|\u0080");
  // %S and %C take wide text here and %s takes bytes. The Cyrillic letter is not in the code page
  // and becomes a question mark, which makes six bytes in all.
  EXPECT_EQ(wsprintfA(narrow, "%S|%s|%C", u"\u20AC\u0410", "\x80", 0x20AC), 6);
  EXPECT_EQ(std::string(narrow), "\x80?|\x80|\x80");
  // The change applies from the next call: byte 0xC0 is U+0410 in code page 1251.
  machine->SetAnsiCodePage(1251);
  wsprintfW(wide, u"%S", "\xC0");
  EXPECT_EQ(std::u16string(wide), u"\u0410");
}

TEST_F(EntryPoint, StringCchPrintf) {
  EXPECT_EQ(StringCchPrintfW(wide, 4, u"%d", 123), S_OK);
  EXPECT_EQ(std::u16string(wide), u"123");
  // The cut text stays in the buffer and is terminated; only the result tells the caller that a
  // digit is gone.
  EXPECT_EQ(StringCchPrintfW(wide, 4, u"%d", 1234), STRSAFE_E_INSUFFICIENT_BUFFER);
  // 0x8007007A is the HRESULT form of Win32 error 122, ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(static_cast<DWORD>(STRSAFE_E_INSUFFICIENT_BUFFER), 0x8007007Au);
  EXPECT_EQ(std::u16string(wide), u"123");
  EXPECT_EQ(StringCchPrintfW(wide, 0, u"%d", 1), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(StringCchPrintfW(wide, STRSAFE_MAX_CCH + 1, u"%d", 1), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(StringCchPrintfW(wide, 4, nullptr), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(StringCchPrintfW(nullptr, 4, u"x"), STRSAFE_E_INVALID_PARAMETER);
}

// The va_list forms through a variadic wrapper of the caller's own, as CvTrace would be.
int Trace(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vswprintf(buffer, count, format, args);
  va_end(args);
  return result;
}

// Does for FormatV what Trace does for vswprintf. The output is a string that grows, so there is
// no count, and success is a bool.
bool FormatInto(std::u16string& out, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const bool done = platform::FormatV(out, format, args);
  va_end(args);
  return done;
}

// The arguments go on through an ellipsis, so pass what C varargs can carry, such as integers and
// pointers to terminated text, not string objects.
template <class... Args>
std::u16string Format(const WCHAR* format, Args... args) {
  std::u16string out;
  EXPECT_TRUE(FormatInto(out, format, args...));
  return out;
}

TEST_F(EntryPoint, VaListForms) {
  EXPECT_EQ(Trace(wide, 64, u"%s(%d): ASSERT FAILURE! Expression: %s\n", u".\\CvTrace", 30, u"nBuf >= 0"), 53);
  EXPECT_EQ(std::u16string(wide), u".\\CvTrace(30): ASSERT FAILURE! Expression: nBuf >= 0\n");
  EXPECT_EQ(Format(u"{%s},%d", u"548ff929-057b-46f1-8fb8-5019bf2ed146", 0),
            u"{548ff929-057b-46f1-8fb8-5019bf2ed146},0");
  // The precision does the padding: %02.2d turns 7 into 07.
  EXPECT_EQ(Format(u"%c %02.2d%02.2d", u'R', 7, 12), u"R 0712");
  EXPECT_EQ(Format(u"%09.9lu%04.4lu", 1234u, 56u), u"0000012340056");
  // Starts with old text to show that a null format clears the string as well as failing.
  std::u16string out = u"old";
  EXPECT_FALSE(FormatInto(out, nullptr));
  EXPECT_EQ(out, u"");
}

}  // namespace
