/*
 * Checks conversion between byte strings and UTF-16 for UTF-8, single-byte code pages and the
 * classic locale, together with the error codes for bad arguments. ToWide and ToNarrow wrap the
 * usual two calls, one to ask for the size and one to convert, and most tests go through them.
 * Tests of failures call the functions directly, with the last error cleared beforehand. The
 * active code page belongs to the test machine, so tests that use CP_ACP depend on the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/text.h"

namespace {

// GoogleTest builds a new fixture for each test, so a code page set in one test is set on that
// test's own machine object.
class Conversion : public ::testing::Test {
 protected:
  platform::TestMachine machine;
};

std::u16string ToWide(UINT codePage, DWORD flags, const std::string& in) {
  // A null buffer of size 0 asks only for the length. The second call must then report the same
  // number, which checks that the query and the conversion agree.
  const int needed = MultiByteToWideChar(codePage, flags, in.data(), static_cast<int>(in.size()), nullptr, 0);
  // Zero means failure. Empty input ends here too, since a count of 0 is rejected as an invalid
  // parameter.
  if (needed == 0) return u"<fail>";
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  EXPECT_EQ(MultiByteToWideChar(codePage, flags, in.data(), static_cast<int>(in.size()), out.data(), needed), needed);
  return out;
}

std::string ToNarrow(UINT codePage, DWORD flags, const std::u16string& in, BOOL* usedDefault = nullptr,
                     const char* defaultChar = nullptr) {
  // usedDefault goes to both calls, so the caller sees the value left by the last one.
  const int needed = WideCharToMultiByte(codePage, flags, in.data(), static_cast<int>(in.size()), nullptr, 0,
                                         defaultChar, usedDefault);
  if (needed == 0) return "<fail>";
  std::string out(static_cast<std::size_t>(needed), '\0');
  EXPECT_EQ(WideCharToMultiByte(codePage, flags, in.data(), static_cast<int>(in.size()), out.data(), needed,
                                defaultChar, usedDefault),
            needed);
  return out;
}

// Used in both directions: the decoding test turns bytes into text, the surrogate test turns text
// into bytes. valid tells whether the strict flag accepts the input.
struct Utf8Case {
  std::string bytes;
  std::u16string text;
  bool valid;
};

TEST_F(Conversion, Utf8Decoding) {
  // The number of U+FFFD depends on how far a sequence was still possible. E2 82 is a proper
  // beginning and gives one. In E0 80 80 the second byte can never follow E0, so the lead and both
  // stray bytes give one each, three in all.
  const std::vector<Utf8Case> cases = {
      {"A", u"A", true},
      {"\xC3\xA9", u"\u00E9", true},
      {"\xE2\x82\xAC", u"\u20AC", true},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", true},
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", true},
      {"\x80", u"\uFFFD", false},                      // stray continuation
      {"\xC0\xAF", u"\uFFFD\uFFFD", false},            // overlong lead, then a stray byte
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD", false},  // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},  // encoded lone surrogate
      {"\xE2\x82", u"\uFFFD", false},                  // truncated at the end
      {"\xE2\x82"
       "A",
       u"\uFFFDA", false},                                       // truncated before ASCII
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // above U+10FFFF
      {"a\xFFz", u"a\uFFFDz", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWide(CP_UTF8, 0, c.bytes), c.text) << c.bytes;
    EXPECT_EQ(platform::Utf8ToWide(c.bytes), c.text) << c.bytes;
    // Clears the value left by earlier calls, so that the code read below can only come from the
    // strict call.
    SetLastError(0);
    const int strict = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                           static_cast<int>(c.bytes.size()), nullptr, 0);
    // The strict flag refuses the whole input with 0 and does not return the length of a partly
    // replaced text.
    EXPECT_EQ(strict, c.valid ? static_cast<int>(c.text.size()) : 0) << c.bytes;
    if (c.valid) {
      // Only valid input makes the round trip; a replaced byte would come back as EF BF BD.
      EXPECT_EQ(ToNarrow(CP_UTF8, 0, c.text), c.bytes);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
  }
}

TEST_F(Conversion, Utf16WithLoneSurrogatesEncodesReplacement) {
  // Some literals are split before A because A is a hex digit and would otherwise be read as part
  // of the escape. In the reversed pair neither half finds its partner, so two replacements
  // result.
  const std::vector<Utf8Case> cases = {
      {"\xEF\xBF\xBD"
       "A",
       u"\xD800"
       u"A",
       false},
      {"A\xEF\xBF\xBD", u"A\xDC00", false},
      {"\xEF\xBF\xBD", u"\xDBFF", false},
      {"\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDC00\xD800", false},  // reversed pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToNarrow(CP_UTF8, 0, c.text), c.bytes);
    EXPECT_EQ(platform::WideToUtf8(c.text), c.bytes);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, c.text.data(), static_cast<int>(c.text.size()),
                                  nullptr, 0, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
}

TEST_F(Conversion, Windows1252UpperControlsAndUndefinedBytes) {
  // Expected characters for bytes 0x80 to 0x9F in order. The bytes 81, 8D, 8F, 90 and 9D have no
  // character of their own and map to the control with the same number, which even
  // MB_ERR_INVALID_CHARS accepts.
  const char16_t expected[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string bytes;
  for (int b = 0x80; b <= 0x9F; ++b) bytes.push_back(static_cast<char>(b));
  const std::u16string text(expected, 32);
  EXPECT_EQ(ToWide(CP_ACP, 0, bytes), text);
  EXPECT_EQ(ToWide(1252, MB_ERR_INVALID_CHARS, bytes), text);
  // Starts as TRUE so that the check below proves the call resets it when nothing was replaced.
  BOOL usedDefault = TRUE;
  EXPECT_EQ(ToNarrow(CP_ACP, 0, text, &usedDefault), bytes);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(ToWide(1252, 0, "\xA0\xE9\xFF"), u"\u00A0\u00E9\u00FF");
}

TEST_F(Conversion, MissingCharactersBecomeTheDefaultCharacter) {
  BOOL usedDefault = FALSE;
  EXPECT_EQ(ToNarrow(1252, 0, u"a\u0100b", &usedDefault), "a?b");
  EXPECT_TRUE(usedDefault);
  // A surrogate pair is one character and yields one default character: U+0410 and the pair
  // together give two stars, not three.
  EXPECT_EQ(ToNarrow(1252, WC_NO_BEST_FIT_CHARS, u"\u0410\xD83D\xDE00", &usedDefault, "*"), "**");
  EXPECT_EQ(ToNarrow(1252, 0, u"\xD800", &usedDefault), "?");  // lone surrogate
  EXPECT_EQ(ToNarrow(1252, 0, u"\u20AC"), "\x80");
}

TEST_F(Conversion, AnsiCodePageFollowsTheMachine) {
  EXPECT_EQ(GetACP(), 1252u);
  machine->SetAnsiCodePage(1251);
  EXPECT_EQ(GetACP(), 1251u);
  EXPECT_EQ(ToWide(CP_ACP, 0, "\xC0\xE0\x88"), u"\u0410\u0430\u20AC");
  // CP_THREAD_ACP is expected to follow the same machine setting as CP_ACP.
  EXPECT_EQ(ToNarrow(CP_THREAD_ACP, 0, u"\u0451"), "\xB8");
  machine->SetAnsiCodePage(1250);
  EXPECT_EQ(ToWide(CP_ACP, 0, "\x8A\x81"), u"\u0160\u0081");
  // With a code page the conversion does not support, CP_ACP fails as an invalid parameter, while
  // CP_UTF8 goes on working because it does not depend on the setting.
  machine->SetAnsiCodePage(932);
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ToWide(CP_UTF8, 0, "a"), u"a");
}

TEST_F(Conversion, SizeQueryAndBufferRules) {
  WCHAR wide[8];
  char narrow[8];
  // -1 counts and writes the terminating zero.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab\xC3\xA9", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab\xC3\xA9", -1, wide, 4), 4);
  EXPECT_EQ(std::u16string(wide), u"ab\u00E9");
  // Five bytes: one each for a and b, two for U+00E9 and one for the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ab\u00E9", -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ab\u00E9", -1, narrow, 5, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(narrow), "ab\xC3\xA9");
  // An explicit count converts no terminator.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 2, wide, 8), 2);

  // The call is stored and not run while the table is built, so the loop can clear the last error
  // right before each one.
  struct Bad {
    std::function<int()> call;
    DWORD error;
  };
  // A count of -1 makes "abc" need four units, so a buffer of three is too small. The flags depend
  // on the code page: WC_NO_BEST_FIT_CHARS is refused for UTF-8 and WC_ERR_INVALID_CHARS for 1252.
  // UTF-8 also takes no default character.
  const std::vector<Bad> bad = {
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3); }, ERROR_INSUFFICIENT_BUFFER},
      {[&] { return WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", 1, narrow, 1, nullptr, nullptr); },
       ERROR_INSUFFICIENT_BUFFER},
      {[&] { return WideCharToMultiByte(1252, 0, u"abc", 3, narrow, 2, nullptr, nullptr); }, ERROR_INSUFFICIENT_BUFFER},
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 0, wide, 8); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", -2, wide, 8); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, wide, 8); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 8); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, -1); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(437, 0, "abc", 3, wide, 8); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, wide, 8); }, ERROR_INVALID_FLAGS},
      {[&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, "?", nullptr); }, ERROR_INVALID_PARAMETER},
      {[&] { return WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
      {[&] { return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
      {[&] { return WideCharToMultiByte(1252, 0, u"a", 0, narrow, 8, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
      {[&] { return WideCharToMultiByte(1252, 0, nullptr, 1, narrow, 8, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    SetLastError(0);
    EXPECT_EQ(bad[i].call(), 0) << i;
    EXPECT_EQ(GetLastError(), bad[i].error) << i;
  }
  // What fits is written before the failure.
  MultiByteToWideChar(CP_UTF8, 0, "xyz", -1, wide, 3);
  // The length is given explicitly because the failed call had no room for a terminator.
  EXPECT_EQ(std::u16string(wide, 3), u"xyz");
}

TEST_F(Conversion, ClassicLocaleIsLatin1) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string wide = platform::ClassicToWide(all);
  // Must stop the test on failure, since the loop below indexes all 256 units. The zero byte at
  // the front also shows that the length comes from the string and not from a terminator.
  ASSERT_EQ(wide.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(wide[b], static_cast<char16_t>(b));
  std::string back;
  EXPECT_TRUE(platform::ClassicToNarrow(wide, back));
  EXPECT_EQ(back, all);
  // The euro sign has a byte in 1252 but none in the classic locale.
  EXPECT_FALSE(platform::ClassicToNarrow(u"ab\u20ACc", back));
  // The output is replaced, not appended to, and ends before the first character that has no byte:
  // back held 256 bytes and now holds "ab".
  EXPECT_EQ(back, "ab");
  EXPECT_FALSE(platform::ClassicToNarrow(u"\u0100", back));
  EXPECT_EQ(back, "");
}

// Stored text is read up to its terminator, never beyond the bytes or the cap, whether or not it
// is terminated.
TEST(WideTextFromBytes, StopsAtTerminatorEndOrCap) {
  // maxUnits counts UTF-16 units, not bytes; npos sets no cap.
  struct Case {
    std::vector<BYTE> bytes;
    std::size_t maxUnits;
    std::u16string expected;
  };
  // Units are stored low byte first, so AC 20 reads as U+20AC. A last byte without a partner is
  // dropped.
  const Case cases[] = {
      {{}, std::u16string::npos, u""},
      {{'A', 0, 0xAC, 0x20, 0, 0, 'B', 0}, std::u16string::npos, u"A\u20AC"},  // stops at the NUL
      {{'A', 0, 'B', 0}, std::u16string::npos, u"AB"},                        // no terminator
      {{'A', 0, 'B'}, std::u16string::npos, u"A"},                            // odd last byte
      {{'A', 0, 'B', 0, 'C', 0}, 2, u"AB"},                                   // cap
      {{'A', 0}, 0, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::WideTextFromBytes(c.bytes, c.maxUnits), c.expected);
}

}  // namespace
