/*
 * Checks the order, lookup, merging and copying of a list of coded fields, and the recorder that
 * collects item code characters in one of them. Lists are built from letter strings and read back
 * as one string, so a single comparison covers both content and order. The recorder test drives
 * one header list through a series of item codes, each step building on what the earlier ones
 * registered.
 */
#include <gtest/gtest.h>

#include <string>

#include "registration/kit/FieldList.h"
#include "registration/kit/ItemCodeRecorder.h"

namespace {

// One field per character, named "AAAA", "BBBB"..., each valued with its letter.
FieldList ListOf(std::u16string letters) {
  // The letters must differ: a repeated one would replace its earlier field instead of adding
  // another.
  FieldList list;
  for (char16_t c : letters) list.SetValue(FourCharCode(std::u16string(4, c)), std::u16string(1, c));
  return list;
}

// Joins the values, not the codes, so a replaced value shows up at its field's place.
std::u16string Order(const FieldList& list) {
  std::u16string order;
  for (const auto& field : list) order += field->GetValue();
  return order;
}

TEST(FieldList, SetValueFindAndRemove) {
  FieldList list = ListOf(u"ABC");
  // A known code keeps its place and takes the new value; an unknown one goes to the end.
  list.SetValue(FourCharCode("BBBB"), u"b");
  list.SetValue(FourCharCode("DDDD"), u"D");
  EXPECT_EQ(Order(list), u"AbCD");
  int position = 0;
  ASSERT_NE(list.Find(FourCharCode("CCCC"), &position), nullptr);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(list.Find(FourCharCode("ZZZZ")), nullptr);
  EXPECT_EQ(list.GetValue(FourCharCode("ZZZZ")), u"");
  EXPECT_TRUE(list.Remove(FourCharCode("AAAA")));
  EXPECT_FALSE(list.Remove(FourCharCode("AAAA")));
  EXPECT_EQ(Order(list), u"bCD");
  // Positions count from 1. Three fields are left, so 0 and 4 are both out of range and give null.
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.GetAt(4), nullptr);
  EXPECT_EQ(list.GetAt(3)->GetValue(), u"D");
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(FieldList, Move) {
  struct Case {
    int from, to;
    std::u16string order;
  };
  // The target is the position in the finished list: moving 1 to 3 takes A out and leaves it
  // third, BCA. If either position is out of range, nothing moves.
  const Case cases[] = {{3, 1, u"CAB"}, {1, 3, u"BCA"}, {2, 3, u"ACB"}, {2, 2, u"ABC"},
                        {0, 1, u"ABC"}, {1, 4, u"ABC"}, {4, 1, u"ABC"}, {-1, 2, u"ABC"}};
  for (const auto& c : cases) {
    FieldList list = ListOf(u"ABC");
    list.Move(c.from, c.to);
    EXPECT_EQ(Order(list), c.order) << c.from << "->" << c.to;
  }
}

TEST(FieldList, OrderLikeAndMerge) {
  struct Case {
    std::u16string list, other, ordered, merged;
  };
  // OrderLike brings shared fields to the front in the other list's order; the rest follow in
  // their own. For ABCDE and EXB, E comes first, X is skipped without leaving a gap, B is second,
  // then ACD. Merge leaves existing fields where they are and appends just the X.
  const Case cases[] = {
      {u"ABC", u"CA", u"CAB", u"ABC"},
      {u"ABC", u"XY", u"ABC", u"ABCXY"},
      {u"ABCDE", u"EXB", u"EBACD", u"ABCDEX"},
      {u"ABC", u"", u"ABC", u"ABC"},
      {u"", u"AB", u"", u"AB"},
  };
  for (const auto& c : cases) {
    FieldList list = ListOf(c.list);
    const FieldList other = ListOf(c.other);
    list.OrderLike(&other);
    EXPECT_EQ(Order(list), c.ordered);
    FieldList merged = ListOf(c.list);
    merged.Merge(&other);
    EXPECT_EQ(Order(merged), c.merged);
  }
  FieldList list = ListOf(u"AB");
  list.Merge(nullptr);
  list.OrderLike(nullptr);
  EXPECT_EQ(Order(list), u"AB");
}

TEST(FieldList, MergeReplacesValuesInPlaceAndCopiesAreDeep) {
  FieldList list = ListOf(u"AB");
  FieldList other;
  other.SetValue(FourCharCode("BBBB"), u"new");
  other.SetValue(FourCharCode("CCCC"), u"c");
  list.Merge(&other);
  EXPECT_EQ(Order(list), u"Anewc");
  EXPECT_EQ(list.GetValue(FourCharCode("BBBB")), u"new");
  EXPECT_EQ(list.GetAt(3)->GetCode(), FourCharCode("CCCC"));

  FieldList copy(&list);
  copy.SetValue(FourCharCode("AAAA"), u"changed");
  EXPECT_EQ(list.GetValue(FourCharCode("AAAA")), u"A");
  EXPECT_EQ(FieldList(nullptr).GetCount(), 0);
}

TEST(ItemCodeRecorder, RecordsEachItemCodeOnce) {
  FieldList header;
  ItemCodeRecorder recorder(&header);
  recorder.Record();  // no "itcd": nothing
  EXPECT_EQ(header.Find(FourCharCode("rgit")), nullptr);

  struct Step {
    std::u16string itemCode;
    bool recordedBefore;
    std::u16string registered;
  };
  // A new code adds its first character alone, so B1 turns A7 into A7B. The check looks for that
  // first character anywhere in the value, which is why 7 counts as recorded: it came in with A7.
  const Step steps[] = {
      {u"A7", false, u"A7"},  // created with the whole item code
      {u"A7", true, u"A7"},   // found at position 0: not appended again
      {u"B1", false, u"A7B"},
      {u"A2", true, u"A7B"},
      {u"7", true, u"A7B"},
      {u"C", false, u"A7BC"},
  };
  for (const auto& s : steps) {
    header.SetValue(FourCharCode("itcd"), s.itemCode);
    // Must run before Record, which would make the answer true.
    EXPECT_EQ(recorder.IsRecorded(&header), s.recordedBefore) << std::string(s.itemCode.begin(), s.itemCode.end());
    recorder.Record();
    EXPECT_EQ(header.GetValue(FourCharCode("rgit")), s.registered);
  }

  // Recording into another list uses this recorder's item code.
  FieldList other;
  // The answer depends on the list passed in: C is already registered in the header, but not here.
  other.SetValue(FourCharCode("rgit"), u"");
  EXPECT_FALSE(recorder.IsRecorded(&other));
  recorder.Record(&other);
  EXPECT_EQ(other.GetValue(FourCharCode("rgit")), u"C");
}

}  // namespace
