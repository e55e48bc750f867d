// The access-number table on fixture tables: the columns of every line form, the listing with
// its repeats and filters, and a missing table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registration/delivery/CountryDialer.h"
#include "registration/delivery/tests/DeviceFixture.h"

namespace {

using Texts = std::vector<std::u16string>;

class CountryDialerTest : public devicetest::DeviceWorld {};

TEST_F(CountryDialerTest, EveryLineFormOfTheTable) {
  CountryDialer dialer;
  struct Row {
    std::string country, city, number;
  };
  const Row rows[] = {
      {"France", "Paris", "0140000001"},     {"France", "Lyon", "0470000002"},
      {"Belgique", "Bruxelles", "022000003"}, {"France", "Nice", "0490000004"},
      {"NoTabs", "", ""},                     {"", "Orphan", "0555"},
      {"France", "", "0100000005"},           {std::string(59, 'C'), std::string(59, 'y'), std::string(39, '9')},
      {"Last", "City", "0123456789"},
  };
  // A fatal check, because the loop below uses the dialer's count to index rows: with ten entries
  // it would read past the nine expected ones.
  ASSERT_EQ(dialer.Count(), std::size(rows));
  for (WORD i = 0; i < dialer.Count(); ++i) {
    EXPECT_EQ(dialer.At(i).country, rows[i].country) << i;
    EXPECT_EQ(dialer.At(i).city, rows[i].city) << i;
    EXPECT_EQ(dialer.At(i).number, rows[i].number) << i << ": no CR, the last digit kept";
  }
}

TEST_F(CountryDialerTest, ListsInTableOrderDroppingOnlyConsecutiveRepeats) {
  CountryDialer dialer;
  // Nine rows give eight texts. Paris and Lyon both carry France and merge into one entry, while
  // France comes back after Belgique and again after the empty country, since only the text listed
  // just before counts.
  EXPECT_EQ(dialer.ColumnTexts(CountryDialer::kColumnCountry, u"", u""),
            (Texts{u"France", u"Belgique", u"France", u"NoTabs", u"", u"France", std::u16string(59, u'C'), u"Last"}));
  // The Belgique row between Lyon and Nice is skipped, and the France row without a city still
  // adds its empty text.
  EXPECT_EQ(dialer.ColumnTexts(CountryDialer::kColumnCity, u"France", u""),
            (Texts{u"Paris", u"Lyon", u"Nice", u""}));
  EXPECT_EQ(dialer.ColumnTexts(CountryDialer::kColumnNumber, u"France", u"Lyon"), (Texts{u"0470000002"}));
  EXPECT_EQ(dialer.ColumnTexts(CountryDialer::kColumnNumber, u"", u"Orphan"), (Texts{u"0555"}));

  dialer.SetLanguage(LangCode(std::string_view("DE")));
  EXPECT_EQ(dialer.ColumnTexts(CountryDialer::kColumnCountry, u"", u""), (Texts{u"Deutschland"}));
  // An empty filter leaves its column open: both numbers are listed although their rows carry the
  // country Deutschland.
  EXPECT_EQ(dialer.ColumnTexts(CountryDialer::kColumnNumber, u"", u""), (Texts{u"030000001", u"030000002"}));
}

TEST_F(CountryDialerTest, AMissingTableFallsBackOrLeavesItEmpty) {
  CountryDialer dialer;
  // French falls back to the English table.
  dialer.SetLanguage(LangCode(std::string_view("FR")));
  // Nine is the size of the table in the first test, so a failed lookup ends with the same rows.
  EXPECT_EQ(dialer.Count(), 9);
  // Parsing adds nothing for empty lines.
  EXPECT_FALSE(dialer.ParseLine(""));
  EXPECT_FALSE(dialer.ParseLine("\r"));
  EXPECT_FALSE(dialer.ParseLine(nullptr));
  // An accepted line is appended. The nine rows take indexes 0 to 8, so this one is found at 9
  // only if the three refused lines added nothing.
  EXPECT_TRUE(dialer.ParseLine("A\tB\tC\tD"));
  EXPECT_STREQ(dialer.At(9).number, "C\tD") << "the number runs to the line's end";
}

}  // namespace
