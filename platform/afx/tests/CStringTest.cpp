/*
 * Calls the string and rectangle classes on literal inputs and compares the exact results. The
 * tests do not depend on each other, and only the one that converts narrow text sets up a machine.
 * Within the editing test the order matters, because each edit works on the text the previous one
 * left.
 */
#include <gtest/gtest.h>

#include "afx/CRect.h"
#include "afx/CString.h"
#include "platform/machine/Machine.h"
#include "platform/machine/TestMachine.h"

namespace {

TEST(CString, RangesAreClampedAsTheFrameworkDoes) {
  const CString s(u"Sonavel");
  struct Case {
    CString got;
    const char16_t* expected;
  };
  // A negative start moves to 0 without shortening the count, so Mid(-4, 3) still gives three
  // characters. A count past the end is cut: Mid(5, 100) has two left to give.
  const Case cases[] = {
      {s.Mid(2, 3), u"nav"},    {s.Mid(-4, 3), u"Son"},  {s.Mid(5, 100), u"el"},   {s.Mid(9, 1), u""},
      {s.Mid(2, -1), u""},      {s.Mid(3), u"avel"},     {s.Mid(-1), u"Sonavel"},  {s.Mid(7), u""},
      {s.Left(3), u"Son"},      {s.Left(-2), u""},       {s.Left(50), u"Sonavel"}, {s.Right(3), u"vel"},
      {s.Right(-1), u""},       {s.Right(99), u"Sonavel"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << static_cast<int>(&c - cases);

  EXPECT_EQ(s.Find(u'a'), 3);
  EXPECT_EQ(s.Find(u'a', 4), -1);
  EXPECT_EQ(s.Find(u'S', -1), -1);
  EXPECT_EQ(s.Find(u'l', 7), -1);
  EXPECT_EQ(s.Find(u"vel"), 4);
  // An empty search text matches at a start equal to the length, where a character search from the
  // same place finds nothing.
  EXPECT_EQ(s.Find(u"", 7), 7);
  EXPECT_EQ(s.Find(u"x", 8), -1);
  EXPECT_EQ(s.Find(static_cast<LPCWSTR>(nullptr)), -1);
  EXPECT_EQ(s.ReverseFind(u'e'), 5);
  EXPECT_EQ(s.ReverseFind(u'z'), -1);
  // The index equal to the length reads the terminator.
  EXPECT_EQ(s.GetAt(7), 0);
}

TEST(CString, NullIsEmptyAndNarrowTextUsesTheAnsiCodePage) {
  platform::TestMachine machine;
  EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
  EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
  CString s(u"x");
  s += static_cast<LPCWSTR>(nullptr);
  EXPECT_EQ(s, u"x");
  EXPECT_EQ(CString("caf\xE9 \x80"), u"caf\u00E9 \u20AC");  // code page 1252
  EXPECT_EQ(s.Compare(nullptr), 1);
}

TEST(CString, TrimUsesPlatformSpaceAndCaseChangesOnlyAscii) {
  CString s(u"\u3000 \t Hi there\u00A0\r\n");
  EXPECT_EQ(s.Trim(), u"Hi there");
  CString t(u"xxyHixy");
  EXPECT_EQ(t.Trim(u"xy"), u"Hi");
  CString mixed(u"\u00C9Cole \u0410B");
  EXPECT_EQ(mixed.MakeLower(), u"\u00C9cole \u0410b");
  EXPECT_EQ(mixed.MakeUpper(), u"\u00C9COLE \u0410B");
  EXPECT_EQ(CString(u"AbC").CompareNoCase(u"aBc"), 0);
}

TEST(CString, EditingOperations) {
  CString s(u"a-b-c");
  EXPECT_EQ(s.Replace(u"-", u"--"), 2);
  EXPECT_EQ(s, u"a--b--c");
  EXPECT_EQ(s.Remove(u'-'), 4);
  // Insert returns the new length. Position -5 becomes the front, making 4 characters, and 99
  // becomes the end, making 5.
  EXPECT_EQ(s.Insert(-5, u"<"), 4);
  EXPECT_EQ(s.Insert(99, u'>'), 5);
  EXPECT_EQ(s, u"<abc>");
  EXPECT_EQ(s.Delete(1, 99), 1);
  // A negative index removes nothing, so the length stays 1.
  EXPECT_EQ(s.Delete(-1, 1), 1);
  // The first character is kept in the buffer. ReleaseBuffer without a length measures up to the
  // zero at index 2.
  LPWSTR buffer = s.GetBuffer(10);
  buffer[1] = u'!';
  buffer[2] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"<!");
  EXPECT_EQ(CString(u"ab").SpanIncluding(u"a"), u"a");
  EXPECT_EQ(CString(u"ab;c").SpanExcluding(u";"), u"ab");
}

TEST(CString, FormatChecksItsArguments) {
  CString s;
  const CString name(u"pod");
  s.Format(u"%s has %d keys", name, 12);
  EXPECT_EQ(s, u"pod has 12 keys");
  s.Format(u"%s and %d", 5);  // a wrong kind takes nothing
  EXPECT_EQ(s, u"%s and 5");
  // Inserted text is not scanned again, so the second argument's own %1 survives, and %3 stays
  // because it has no argument.
  s.FormatMessage(u"%1 %2 %3", name, CString(u"%1"));
  EXPECT_EQ(s, u"pod %1 %3");
}

TEST(Geometry, RectangleArithmetic) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
  CRect i;
  EXPECT_FALSE(i.IntersectRect(r, CRect(200, 0, 300, 10)));
  EXPECT_TRUE(i.IsRectNull());
  EXPECT_EQ(r & CRect(0, 0, 50, 30), CRect(10, 20, 50, 30));
  EXPECT_EQ(r | CRect(), r);
  r.DeflateRect(5, 5);
  r += CPoint(1, 1);
  // Deflating gives (15, 25, 105, 65), then the offset adds 1 to each side.
  EXPECT_EQ(r, CRect(16, 26, 106, 66));
  EXPECT_EQ(CPoint(MAKELPARAM(static_cast<WORD>(-3), 7)), CPoint(-3, 7));
}

}  // namespace
