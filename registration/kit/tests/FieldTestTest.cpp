/*
 * Checks conditions written as a left side, an operation and one or more values, first as parsed
 * and then as evaluated. Parse reads the text from a stream into a FieldTest. Evaluate then asks a
 * controller to substitute fields on both sides and compares the results. The controller here
 * answers from a map that the cases share and partly change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registration/kit/FieldTest.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/tests/RecordingController.h"

namespace {

using kittest::RecordingController;

// Copies the values into a vector so that they compare directly with the expected list.
std::vector<std::u16string> Values(const FieldTest& test) {
  return {test.GetValues().begin(), test.GetValues().end()};
}

TEST(FieldTest, ParseReadsLeftSideOperationAndValues) {
  struct Case {
    std::u16string text;
    FieldTest::Operation operation;
    bool inverted;
    std::vector<std::u16string> values;
  };
  // Negated operations are stored as their opposite plus the inverted flag: "<=" becomes greater
  // than, inverted. Operation names ignore case, and the unknown "~" reads as equals.
  const Case cases[] = {
      {u"CTRY EQ USA", FieldTest::kEquals, false, {u"USA"}},
      {u"CTRY ne (\"USA\", \"CAN\", \"_nil\")", FieldTest::kEquals, true, {u"USA", u"CAN", u"_nil"}},
      {u"CTRY Contains US", FieldTest::kContains, false, {u"US"}},
      {u"CTRY NCONTAINS US", FieldTest::kContains, true, {u"US"}},
      {u"AGE_ < 18", FieldTest::kLessThan, false, {u"18"}},
      {u"AGE_ <= 18", FieldTest::kGreaterThan, true, {u"18"}},
      {u"AGE_ > 18", FieldTest::kGreaterThan, false, {u"18"}},
      {u"AGE_ >= 18", FieldTest::kLessThan, true, {u"18"}},
      {u"CTRY ~ USA", FieldTest::kEquals, false, {u"USA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kittest::Narrow(c.text));
    FieldTest test;
    HgStrStream stream(c.text);
    ASSERT_TRUE(test.Parse(stream));
    EXPECT_EQ(test.GetOperation(), c.operation);
    EXPECT_EQ(test.IsInverted(), c.inverted);
    EXPECT_EQ(test.GetLeftSide(), c.text.substr(0, 4));
    EXPECT_EQ(Values(test), c.values);
  }

  // A second Parse starts from empty values.
  FieldTest test;
  // The first text sets both the inverted flag and two values, so anything left over would show in
  // the second result.
  HgStrStream first(u"A NE (\"x\", \"y\")");
  test.Parse(first);
  HgStrStream second(u"B eq z");
  test.Parse(second);
  EXPECT_FALSE(test.IsInverted());
  EXPECT_EQ(Values(test), std::vector<std::u16string>{u"z"});
}

TEST(FieldTest, EvaluateSubstitutesBothSidesAndCompares) {
  RecordingController controller;
  // Keys are the texts handed over for substitution. A four-character left side such as CTRY is
  // looked up in angle brackets, as <CTRY>.
  controller.fields = {{u"<CTRY>", u"FRA"},  {u"<AGE_>", u"42"}, {u"<BIG_>", u"99999999999"},
                       {u"<WORD>", u"abc"},  {u"<EMAL>", u"a@b"}, {u"<CMAL>", u"a@b"},
                       {u"FIVEC", u"FIVEC"}, {u"<ZIP>", u"zip"}};
  struct Case {
    std::u16string test;
    std::u16string country;
    bool result;
  };
  // With several values one match is enough, and inversion applies to the combined result: CAN is
  // in the list, so "ne" is false. For AGE_ >= 43, 42 is less than 43, which inverts to false.
  const Case cases[] = {
      {u"CTRY ne (\"USA\", \"CAN\", \"_nil\")", u"FRA", true},
      {u"CTRY ne (\"USA\", \"CAN\", \"_nil\")", u"CAN", false},
      {u"CTRY ne (\"USA\", \"CAN\", \"_nil\")", u"_nil", false},
      {u"CTRY eq fra", u"FRA", false},  // case matters
      {u"CTRY eq ()", u"FRA", false},   // an empty list matches nothing
      {u"CTRY ne ()", u"FRA", true},
      {u"CTRY contains \"\"", u"FRA", true},
      {u"CTRY ncontains \"\"", u"FRA", false},
      {u"CTRY contains (\"X\", \"RA\")", u"FRA", true},
      {u"AGE_ < 43", u"", true},
      {u"AGE_ >= 43", u"", false},
      {u"AGE_ > 41", u"", true},
      {u"WORD < 1", u"", true},                  // no number reads as 0
      {u"WORD > -1", u"", true},
      {u"BIG_ > 2147483646", u"", true},         // clamped to the largest LONG
      {u"BIG_ > 2147483647", u"", false},
      {u"EMAL eq \"<CMAL>\"", u"", true},        // values are substituted too
      {u"<ZIP> eq zip", u"", true},              // not four characters: substituted as it stands
      {u"ZIP eq ZIP", u"", true},                // three characters: taken literally
      {u"FIVEC eq FIVEC", u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kittest::Narrow(c.test + u" / " + c.country));
    // An empty country keeps the entry from the case before; the cases that leave it empty do not
    // use CTRY.
    if (!c.country.empty()) controller.fields[u"<CTRY>"] = c.country;
    FieldTest test;
    HgStrStream stream(c.test);
    ASSERT_TRUE(test.Parse(stream));
    EXPECT_EQ(test.Evaluate(controller), c.result);
  }
}

}  // namespace
