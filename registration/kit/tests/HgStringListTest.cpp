/*
 * Checks the two ways a string list is filled from script text, by whole lines up to a directive
 * and by a single token or parenthesised list, and then the operations on its items. The stream
 * tests compare the stream's next character as well as the items, because the caller goes on
 * reading from where the list stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/HgStringList.h"

namespace {

std::vector<std::u16string> Items(const HgStringList& list) { return {list.begin(), list.end()}; }

TEST(HgStringList, ReadsListLinesUpToTheNextDirective) {
  // The name ends at the first blank and the rest of its line is dropped. The blank line and the
  // lone underscore together give one empty item, the escape becomes a single character, and
  // trailing blanks go. A '>' ends the list only as the first character of a line; after a space
  // it is ordinary text.
  HgStrStream stream(std::u16string(
      u" Countries rest of the line\r\n"
      u"Select One^_nil\r\n"
      u"\r\n"
      u"_\r\n"
      u"Caf\\xE9^CAF   \r\n"
      u" >not a directive\r\n"
      u">COMBO Countries\r\n"));
  auto list = HgStringList::Read(stream);
  EXPECT_EQ(list->GetName(), u"Countries");
  EXPECT_EQ(Items(*list), (std::vector<std::u16string>{u"Select One^_nil", u"", u"Caf\u00e9^CAF", u" >not a directive"}));
  EXPECT_EQ(stream.Peek(), u'>');
}

TEST(HgStringList, ANameThatEndsItsLineKeepsTheFirstItem) {
  for (std::u16string text : {u"\"Year\"\nYear^_nil\n1900^1900", u"Year\nYear^_nil\n1900^1900",
                              u"Year\r\nYear^_nil\r\n1900^1900"}) {
    // Nothing follows the name on its line here, so skipping the rest of that line must not run on
    // into the next one, or Year^_nil would be lost.
    HgStrStream stream(text);
    auto list = HgStringList::Read(stream);
    EXPECT_EQ(list->GetName(), u"Year");
    EXPECT_EQ(Items(*list), (std::vector<std::u16string>{u"Year^_nil", u"1900^1900"}));
  }
  HgStrStream empty(std::u16string(u"Empty\n>END"));
  EXPECT_EQ(HgStringList::Read(empty)->GetCount(), 0);
}

TEST(HgStringList, AddFromStreamTakesOneTokenOrAParenthesisedList) {
  // Replaces one known token and returns the others as they are, which shows that bare tokens and
  // quoted list items both pass through the resolver.
  const TextResolver resolve = [](std::u16string_view token) {
    return token == u"=CAPT:1" ? std::u16string(u"Select One^_nil") : std::u16string(token);
  };
  struct Case {
    std::u16string input;
    std::vector<std::u16string> items;
    int next;  // after Clear
    bool reads = true;
  };
  // A bare token also consumes the blank after it, so 'r' is next, while a list stops right behind
  // its parenthesis and leaves the blank. A trailing comma adds an empty item, but "()" adds none.
  const Case cases[] = {
      {u"(\"USA\", \"CAN\", \"_nil\") rest", {u"USA", u"CAN", u"_nil"}, u' '},
      {u" ( \"\" )x", {u""}, u'x'},
      {u"bare rest", {u"bare"}, u'r'},
      {u"=CAPT:1 rest", {u"Select One^_nil"}, u'r'},
      {u"(\"=CAPT:1\",\"x y\")", {u"Select One^_nil", u"x y"}, HgStrStream::kEnd},
      {u"(a\n, b\n)x", {u"a", u"b"}, u'x'},
      // An unclosed list stops at the end or at the next directive line and fails the stream.
      {u"(\"open\", \"list\"", {u"open", u"list"}, HgStrStream::kEnd, false},
      {u"(", {}, HgStrStream::kEnd, false},
      {u"(\"a\",\n>NEXT line", {u"a"}, u'>', false},
      {u"(\"a\"\n  >NEXT", {u"a", u">NEXT"}, HgStrStream::kEnd, false},
      // Unquoted items end at the separator and the closing parenthesis.
      {u"(USA, CAN)\r\n>PAGE -RGM", {u"USA", u"CAN"}, u'\r'},
      {u"(USA,CAN,_nil)x", {u"USA", u"CAN", u"_nil"}, u'x'},
      {u"(a,b,)", {u"a", u"b", u""}, HgStrStream::kEnd},
      {u"()x", {}, u'x'},
      {u"(USA, CAN\r\n>PAGE -RGM", {u"USA", u"CAN"}, u'>', false},
  };
  for (const auto& c : cases) {
    HgStrStream stream(c.input);
    HgStringList list;
    SCOPED_TRACE(std::string(c.input.begin(), c.input.end()));
    EXPECT_EQ(list.AddFromStream(stream, resolve), c.reads);
    // The failure is checked before Clear, and the position after it, so that failed streams show
    // where they stopped too.
    EXPECT_EQ(stream.Failed(), !c.reads);
    stream.Clear();
    EXPECT_EQ(Items(list), c.items);
    EXPECT_EQ(stream.Peek(), c.next);
  }
}

TEST(HgStringList, ItemOperations) {
  HgStringList list(u"L");
  // AddText drops an empty string and AddString keeps it. AddAll drops the empty item of its
  // source, and a null source adds nothing.
  list.AddText(u"");
  list.AddText(u"one");
  list.AddString(u"");
  HgStringList other;
  other.AddString(u"two");
  other.AddString(u"");
  list.AddAll(&other);
  list.AddAll(nullptr);
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"one", u"", u"two"}));

  EXPECT_EQ(*list.SetItemText(1, u"changed"), u"changed");
  EXPECT_EQ(list.SetItemText(3, u"x"), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);

  // The size counts the terminator, so 4 leaves room for "cha". A missing item gives an empty
  // string, and size 0 must not write even the terminator, which the '#' filling reveals.
  WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
  list.CopyItem(1, buffer, 4);
  EXPECT_EQ(std::u16string(buffer), u"cha");
  list.CopyItem(7, buffer, 4);
  EXPECT_EQ(std::u16string(buffer), u"");
  buffer[0] = u'#';
  list.CopyItem(0, buffer, 0);
  EXPECT_EQ(buffer[0], u'#');

  list.SetName(u"Renamed");
  EXPECT_EQ(list.GetName(), u"Renamed");
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
