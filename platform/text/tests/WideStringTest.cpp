/*
 * Checks the wide string functions of the runtime and the system side by side: comparison,
 * copying, searching and number parsing. The comparison table runs each pair through four
 * functions, because they differ in which letters they fold and in how they break ties. Copy tests
 * reuse one buffer, so each step starts from what the step before left there.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

#include <string>
#include <vector>

#include "win/text.h"

namespace {

// Applied to the runtime functions, for which only the sign is checked. The lstrcmp functions are
// compared with exactly -1, 0 and 1.
int Sign(int v) { return (v > 0) - (v < 0); }

struct CompareCase {
  const char16_t* a;
  const char16_t* b;
  int ordinal;  // wcscmp
  int crt;      // _wcsicmp: ASCII letters folded to lower case
  int systemi;  // lstrcmpiW
  int system;   // lstrcmpW
};

TEST(WideString, Comparisons) {
  // Folding to lower case can turn an order round: '_' is 0x5F, above 'A' at 0x41 but below 'a' at
  // 0x61. Pairs beyond ASCII that differ only in case are equal for lstrcmpiW alone.
  const std::vector<CompareCase> cases = {
      {u"abc", u"abc", 0, 0, 0, 0},
      {u"abc", u"ABC", 1, 0, 0, -1},
      {u"ABC", u"abc", -1, 0, 0, 1},
      {u"a", u"B", 1, -1, -1, -1},
      {u"ab", u"abc", -1, -1, -1, -1},
      {u"", u"a", -1, -1, -1, -1},
      {u"_", u"A", 1, -1, -1, -1},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", 1, 1, 0, -1},
      {u"\u0430\u0431", u"\u0410\u0411", 1, 1, 0, -1},
      {u"\u0410", u"\u0431", -1, -1, -1, -1},
      {u"\uFFFF", u"a", 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    // The index comes from the element's address, so the loop must bind by reference; a copy would
    // lie outside the array.
    const std::string label = "case " + std::to_string(&c - cases.data());
    EXPECT_EQ(Sign(wcscmp(c.a, c.b)), c.ordinal) << label;
    EXPECT_EQ(Sign(_wcsicmp(c.a, c.b)), c.crt) << label;
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.systemi) << label;
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.system) << label;
  }
}

TEST(WideString, CountedComparisonsAndNulls) {
  EXPECT_EQ(wcsncmp(u"abcX", u"abcY", 3), 0);
  EXPECT_LT(wcsncmp(u"abcX", u"abcY", 4), 0);
  EXPECT_EQ(_wcsnicmp(u"HELLO world", u"hello WORLD", 11), 0);
  // The count of 10 reaches past both strings, so the comparison has to stop at the terminators.
  EXPECT_EQ(_wcsnicmp(u"ab", u"AB", 10), 0);
  EXPECT_GT(_wcsnicmp(u"abd", u"ABC", 3), 0);
  EXPECT_EQ(lstrcmpiW(nullptr, nullptr), 0);
  EXPECT_EQ(lstrcmpiW(nullptr, u""), -1);
  EXPECT_EQ(lstrcmpW(u"", nullptr), 1);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u"\u00E9\xD83D\xDE00"), 3);
}

TEST(WideString, CopiesAndSearches) {
  WCHAR buffer[8] = {};
  EXPECT_EQ(lstrcpynW(buffer, u"abcdefghij", 5), buffer);
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  // A size of 0 leaves no room even for a terminator, so the earlier text must survive.
  lstrcpynW(buffer, u"zz", 0);
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  lstrcpynW(buffer, nullptr, 8);
  EXPECT_EQ(std::u16string(buffer), u"");
  lstrcpyW(buffer, u"ab");
  lstrcatW(buffer, u"cd");
  wcscat(buffer, u"e");
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  EXPECT_EQ(wcslen(buffer), 5u);
  EXPECT_EQ(wcsnlen(buffer, 3), 3u);

  // Left uninitialised on purpose of the check below: the four trailing zeros can come only from
  // wcsncpy.
  WCHAR padded[6];
  wcsncpy(padded, u"xy", 6);
  EXPECT_EQ(std::u16string(padded, 6), std::u16string(u"xy\0\0\0\0", 6));
  wcscpy(padded, u"hey");
  EXPECT_EQ(std::u16string(padded), u"hey");

  const WCHAR* text = u"a/b/c";
  EXPECT_EQ(wcschr(text, u'/'), text + 1);
  EXPECT_EQ(wcsrchr(text, u'/'), text + 3);
  EXPECT_EQ(wcschr(text, u'\0'), text + 5);
  EXPECT_EQ(wcschr(text, u'x'), nullptr);
  EXPECT_EQ(wcsstr(text, u"b/c"), text + 2);
  EXPECT_EQ(wcsstr(text, u""), text);
  EXPECT_EQ(wcsstr(text, u"c/"), nullptr);
}

struct LongCase {
  const char16_t* text;
  std::int32_t value;
  std::size_t used;  // characters before the end pointer
  int error;         // errno afterwards (0: untouched)
};

TEST(WideString, WcstolReadsDecimalLikeTheWindowsRuntime) {
  // used includes leading white space and the sign: three blanks plus "-17" make 6. On overflow it
  // still covers all digits, 23 in the longest case.
  const std::vector<LongCase> cases = {
      {u"42", 42, 2, 0},
      {u" \t\n-17xyz", -17, 6, 0},
      {u"+8", 8, 2, 0},
      {u"\u3000" u"5", 5, 2, 0},  // ideographic space is white space
      {u"007", 7, 3, 0},
      {u"2147483647", 2147483647, 10, 0},
      {u"-2147483648", INT32_MIN, 11, 0},
      {u"2147483648", 2147483647, 10, ERANGE},
      {u"-2147483649", INT32_MIN, 11, ERANGE},
      {u"99999999999999999999999 tail", 2147483647, 23, ERANGE},
      {u"", 0, 0, 0},
      {u"  abc", 0, 0, 0},
      {u"-", 0, 0, 0},
      {u"+ 5", 0, 0, 0},
      {u"\uFF15", 0, 0, 0},  // a full-width digit is no ASCII digit
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    // A successful wcstol leaves errno alone, so an old value would otherwise be taken for its
    // result.
    errno = 0;
    WCHAR* end = nullptr;
    EXPECT_EQ(wcstol(c.text, &end, 10), c.value);
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used);
    EXPECT_EQ(errno, c.error);
  }
  errno = 0;
  EXPECT_EQ(wcstol(u"12", nullptr, 10), 12);
  EXPECT_EQ(wcstol(u"12", nullptr, 16), 0);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
