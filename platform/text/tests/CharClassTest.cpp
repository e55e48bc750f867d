/*
 * Checks character classes and case mapping against fixed tables of expected results. ClassesOf
 * folds eight class functions into one string, so that a single comparison covers them all and a
 * failure shows which class differs. The system functions, such as CharUpperW, are expected to map
 * letters beyond ASCII, while towupper, _wcsupr and their lower-case partners must leave those
 * letters alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win/text.h"

namespace {

// Classes, in the order alpha, digit, space, upper, lower, punct, xdigit, cntrl.
struct ClassCase {
  char16_t c;
  const char* classes;
};

// Each position stands for one class and holds a dot when its function returns zero. The letter
// 'f' gives "a...l.x.": alpha, lower and xdigit.
std::string ClassesOf(WCHAR c) {
  std::string out;
  out += iswalpha(c) ? 'a' : '.';
  out += iswdigit(c) ? 'd' : '.';
  out += iswspace(c) ? 's' : '.';
  out += iswupper(c) ? 'u' : '.';
  out += iswlower(c) ? 'l' : '.';
  out += iswpunct(c) ? 'p' : '.';
  out += iswxdigit(c) ? 'x' : '.';
  out += iswcntrl(c) ? 'c' : '.';
  return out;
}

TEST(CharClass, WindowsCharacterTypes) {
  const std::vector<ClassCase> cases = {
      {u'A', "a..u..x."},   {u'z', "a...l..."},   {u'G', "a..u...."},   {u'f', "a...l.x."},   {u'7', ".d....x."},
      {u' ', "..s....."},   {u'\t', "..s....c"},  {u'\n', "..s....c"},  {u'!', ".....p.."},   {u'$', ".....p.."},
      {u'_', ".....p.."},   {u'\0', ".......c"},  {0x00E9, "a...l..."}, {0x00C9, "a..u...."}, {0x0410, "a..u...."},
      {0x0430, "a...l..."}, {0x00DF, "a...l..."}, {0x00D7, ".....p.."}, {0x00B2, ".d...p.."}, {0x00BD, ".....p.."},
      {0x00A0, "..s....."}, {0x0085, "..s....c"}, {0x0660, ".d......"}, {0x3000, "..s....."}, {0x4E00, "a......."},
      {0x2028, "..s....."}, {0x20AC, ".....p.."}, {0xFF21, "a..u...."}, {0xD800, "........"}, {0x0301, "........"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassesOf(c.c), c.classes) << std::hex << static_cast<int>(c.c);
    // The combined classes are derived from the same string. U+00B2 has 'd' in second place, so it
    // must count as alphanumeric though it is no letter.
    EXPECT_EQ(iswalnum(c.c) != 0, c.classes[0] == 'a' || c.classes[1] == 'd');
    EXPECT_EQ(IsCharAlphaW(c.c) != 0, c.classes[0] == 'a');
    EXPECT_EQ(IsCharAlphaNumericW(c.c) != 0, c.classes[0] == 'a' || c.classes[1] == 'd');
    EXPECT_EQ(IsCharUpperW(c.c) != 0, c.classes[3] == 'u');
    EXPECT_EQ(IsCharLowerW(c.c) != 0, c.classes[4] == 'l');
  }
}

TEST(CharClass, SystemCaseMapping) {
  struct Case {
    char16_t c, upper, lower;
  };
  // Mappings need not reverse: U+0131 goes up to plain I, whose lower case is i. U+01C5 changes in
  // both directions, and U+00DF in neither.
  const std::vector<Case> cases = {
      {u'a', u'A', u'a'},       {u'Z', u'Z', u'z'},       {u'1', u'1', u'1'},       {0x00E9, 0x00C9, 0x00E9},
      {0x00C9, 0x00C9, 0x00E9}, {0x0430, 0x0410, 0x0430}, {0x0410, 0x0410, 0x0430}, {0x00FF, 0x0178, 0x00FF},
      {0x00DF, 0x00DF, 0x00DF}, {0x00B5, 0x039C, 0x00B5}, {0x0131, u'I', 0x0131},   {0x0130, 0x0130, u'i'},
      {0x01C5, 0x01C4, 0x01C6}, {0x0101, 0x0100, 0x0101}, {0x0100, 0x0100, 0x0101}, {0x1F80, 0x1F88, 0x1F80},
      {0xFF41, 0xFF21, 0xFF41}, {0x4E00, 0x4E00, 0x4E00}, {0xD801, 0xD801, 0xD801},
  };
  for (const auto& c : cases) {
    // CharUpperW and CharLowerW accept a single character in place of a string pointer when the
    // high bits are zero, and return the mapped character the same way.
    const auto asChar = [](char16_t ch) { return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(ch)); };
    EXPECT_EQ(CharUpperW(asChar(c.c)), asChar(c.upper)) << std::hex << static_cast<int>(c.c);
    EXPECT_EQ(CharLowerW(asChar(c.c)), asChar(c.lower)) << std::hex << static_cast<int>(c.c);
  }
}

TEST(CharClass, SystemCaseMappingOfStrings) {
  std::u16string text = u"Ab\u00E9\u0430-\u00DF";
  // Given a real string, the function changes it in place and returns the pointer it received.
  EXPECT_EQ(CharUpperW(text.data()), text.data());
  EXPECT_EQ(text, u"AB\u00C9\u0410-\u00DF");
  EXPECT_EQ(CharLowerW(text.data()), text.data());
  EXPECT_EQ(text, u"ab\u00E9\u0430-\u00DF");
  WCHAR buffer[] = u"abcd";
  // The counted form stops after the given number of units, terminator or not, and returns how
  // many it processed; "cd" must stay as it was.
  EXPECT_EQ(CharUpperBuffW(buffer, 2), 2u);
  EXPECT_EQ(std::u16string(buffer), u"ABcd");
  EXPECT_EQ(CharLowerBuffW(buffer, 1), 1u);
  EXPECT_EQ(std::u16string(buffer), u"aBcd");
}

TEST(CharClass, RuntimeCaseMappingIsAsciiOnly) {
  EXPECT_EQ(towupper(u'a'), u'A');
  EXPECT_EQ(towlower(u'Q'), u'q');
  EXPECT_EQ(towupper(u'\u00E9'), u'\u00E9');
  EXPECT_EQ(towlower(u'\u0410'), u'\u0410');
  WCHAR text[] = u"ab\u00E9\u0430";
  EXPECT_EQ(std::u16string(_wcsupr(text)), u"AB\u00E9\u0430");
  EXPECT_EQ(std::u16string(_wcslwr(text)), u"ab\u00E9\u0430");
}

}  // namespace
