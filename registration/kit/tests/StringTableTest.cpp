/*
 * Feeds small pieces of script text to the string table reader and checks the entries, lookups and
 * text references that come out. HgStringTable::Read enters a table in the process-wide
 * StringTableMgr, where GetTableString, GetTableStringAt and ResolveTextReference then find it by
 * its tags. The fixture empties that registry around each test, so a table read in one test cannot
 * answer a lookup in another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/TextReference.h"

namespace {

class StringTables : public ::testing::Test {
 protected:
  void SetUp() override { StringTableMgr::Instance().DeleteAll(); }
  void TearDown() override { StringTableMgr::Instance().DeleteAll(); }

  // Reads a STRINGTABLE directive's arguments and lines as the page-script reader meets them;
  // rest_ is left where the table ended.
  HgStringTable* ReadTable(const std::u16string& text) {
    // Kept in the fixture so that a test can see where reading stopped. Another call replaces the
    // stream, while the tables already read stay registered.
    rest_ = std::make_unique<HgStrStream>(text);
    return HgStringTable::Read(*rest_);
  }

  std::unique_ptr<HgStrStream> rest_;
};

TEST_F(StringTables, ReadsNumberedEntriesWithTheirEscapes) {
  // Words after the language tag are ignored, and spaces around an entry's text are dropped. The
  // escapes for line feed and tab are decoded; an unknown one, or a backslash at the end of a
  // line, stays as written.
  HgStringTable* table = ReadTable(
      u" CNCL ENGL   trailing words\r\n"
      u"1 Cancel registration?\r\n"
      u"2  Your details are kept.\\nYou can register later.  \r\n"
      u"3 tab\\there \\q kept, backslash at the end \\\r\n"
      u"\r\n"
      u"   \t\r\n"
      u">WIND next directive\r\n");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(StringTableMgr::Instance().FindTable(FourCharCode("CNCL"), FourCharCode("ENGL")), table);
  EXPECT_EQ(table->GetCount(), 3);
  EXPECT_EQ(*table->Lookup(1), u"Cancel registration?");
  EXPECT_EQ(*table->Lookup(2), u"Your details are kept.\nYou can register later.");
  EXPECT_EQ(*table->Lookup(3), u"tab\there \\q kept, backslash at the end \\");
  // The blank lines after the last entry end the table cleanly at the next directive.
  EXPECT_FALSE(rest_->Failed());
  EXPECT_EQ(rest_->Peek(), u'>');
  EXPECT_EQ(ReadScriptLine(*rest_, 100), u">WIND next directive");
}

TEST_F(StringTables, OddLinesNeitherLoopNorSwallowEntries) {
  // Four entries are kept, in the order six, seven, six again, eight, so positions run from 0 to 3
  // and GetAt(4) is null. Were the line break after 5 skipped like a space, 5 would take "6 six"
  // as its text.
  HgStringTable* table = ReadTable(
      u"CAPT ENGL\n"
      u"5\n"                    // no text: dropped, and the next line keeps its own number
      u"6 six\n"
      u"seven without number\n"  // skipped
      u"7 seven\n"
      u"6 six again\n"
      u"99999999999 too large\n"  // skipped
      u"8 eight");                // the end of the text ends the table
  EXPECT_EQ(table->Lookup(5), nullptr);
  EXPECT_EQ(*table->Lookup(6), u"six again");  // the later entry of an id
  EXPECT_EQ(*table->GetAt(0), u"six");         // a position reaches either
  EXPECT_EQ(*table->GetAt(2), u"six again");
  EXPECT_EQ(*table->Lookup(7), u"seven");
  EXPECT_EQ(*table->Lookup(8), u"eight");
  EXPECT_EQ(table->GetAt(4), nullptr);
  EXPECT_TRUE(rest_->AtEnd());
  EXPECT_FALSE(rest_->Failed());
}

TEST_F(StringTables, LookupsUseEnglishTagsAndFallBackToTheDefault) {
  ReadTable(u"CNST ENGL\n1 First\n18 Bitte geben Sie Ihr %s ein.\n>");
  ReadTable(u"CNST DEUT\n1 Erste\n>");
  // Of two tables with the same tags the first read wins, the reverse of repeated ids inside one
  // table, where the later entry wins.
  ReadTable(u"CNST ENGL\n1 Shadowed\n>");
  EXPECT_EQ(GetTableString(u"default", 1, FourCharCode("CNST")), u"First");
  EXPECT_EQ(GetTableString(u"default", 1, FourCharCode("CNST"), FourCharCode("DEUT")), u"Erste");
  EXPECT_EQ(GetTableString(u"fallback", 19, FourCharCode("CNST")), u"fallback");
  EXPECT_EQ(GetTableString(u"no table", 1, FourCharCode("STAT")), u"no table");
  // Positions count from 1 here, unlike HgStringTable::GetAt: 2 is the second entry, whose id is
  // 18. Positions outside the table give an empty text.
  EXPECT_EQ(GetTableStringAt(FourCharCode("CNST"), 2), u"Bitte geben Sie Ihr %s ein.");
  EXPECT_EQ(GetTableStringAt(FourCharCode("CNST"), 3), u"");
  EXPECT_EQ(GetTableStringAt(FourCharCode("CNST"), 0), u"");
  StringTableMgr::Instance().DeleteAll();
  EXPECT_EQ(GetTableString(u"gone", 1, FourCharCode("CNST")), u"gone");
}

TEST_F(StringTables, TextReferences) {
  ReadTable(u"CAPT ENGL\n1 Product Registration\n2 Next\n41 Select One^_nil\n>");
  struct Case {
    std::u16string text, resolved;
  };
  // A reference must open the text and have something after its colon, or the text is left alone.
  // Once recognised it replaces the whole text, so "and more" is lost, and a position or table
  // that cannot be found gives an empty text.
  const Case cases[] = {
      {u"=CAPT:1", u"Product Registration"},
      {u"=CAPT:3", u"Select One^_nil"},  // by position, not by id
      {u"=CAPT:41", u""},
      {u"=CAPT:99", u""},
      {u"=CAPT:-1", u""},
      {u"=CAPT:x", u""},
      {u"=NONE:1", u""},
      {u"=CAPT:2 and more", u"Next"},
      {u"Press =CAPT:2", u"Press =CAPT:2"},
      {u"=CAPT:", u"=CAPT:"},
      {u"=CAPT", u"=CAPT"},
      {u"=CAPTX41", u"=CAPTX41"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveTextReference(c.text), c.resolved);
}

TEST_F(StringTables, TextArgumentDecodesEscapesThenResolves) {
  ReadTable(u"CAPT ENGL\n1 Product Registration\n>");
  // Blank lines are skipped. \x3D decodes to an equals sign before references are resolved, so the
  // third argument works like the second. The line of 1100 letters is cut to 1023 and its other 77
  // are discarded, which is why the next read gives "after".
  HgStrStream stream(std::u16string(u"   \r\n  Caf\\xE9 au lait  \t\r\n=CAPT:1  \r\n\\x3DCAPT:1\n") +
                     std::u16string(1100, u'w') + u"\nafter");
  EXPECT_EQ(ReadTextArgument(stream), u"Caf\u00e9 au lait");
  EXPECT_EQ(ReadTextArgument(stream), u"Product Registration");
  EXPECT_EQ(ReadTextArgument(stream), u"Product Registration");
  EXPECT_EQ(ReadTextArgument(stream), std::u16string(1023, u'w'));
  EXPECT_EQ(ReadTextArgument(stream), u"after");
}

}  // namespace
