/*
 * Checks two ways of fetching text from the program's resources: a whole resource chosen by name,
 * type and language, and one line of a numbered string. Both are run against resources built into
 * the test program, with tables of cases that cover the fallbacks and limits. A message box counts
 * as part of the result, since a missing string is reported that way.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "platform/user/MessageBoxes.h"
#include "registration/kit/StringResources.h"
#include "win/resources.h"

namespace {

// Resource data has no terminating null, so the length comes from SizeofResource. A null handle
// becomes a readable word, which lets a failed lookup show up in a comparison.
std::string ResourceText(HRSRC resource) {
  if (resource == nullptr) return "(none)";
  const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
  return std::string(data, SizeofResource(nullptr, resource));
}

TEST(FindLocalizedResource, FallsBackFromLanguageToItsFirstTwoLettersToEnglish) {
  platform::TestMachine m;
  struct Case {
    const char* language;
    std::string found;
  };
  const Case cases[] = {
      {"DEU", "german pages"},      // PAGESDEU before PAGESDE
      {"DEX", "two-letter german pages"},
      {"PTB", "portuguese pages"},  // no PAGESPTB: PAGESPT, whose name differs in case
      {"pt", "portuguese pages"},
      {"XYZ", "english pages"},     // neither PAGESXYZ nor PAGESXY
      {"EN", "english pages"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResourceText(FindLocalizedResource(u"PAGES", u"TEXT", LangCode(c.language))), c.found) << c.language;
  // The fallback to English changes the language only: an unknown name, or a known name under
  // another type, still gives null.
  EXPECT_EQ(FindLocalizedResource(u"NOPAGES", u"TEXT", LangCode("PTB")), nullptr);
  EXPECT_EQ(FindLocalizedResource(u"PAGES", u"BITMAPS", LangCode("EN")), nullptr);
}

TEST(GetCStringInd, LinesOfAStringResource) {
  platform::TestMachine m;
  struct Case {
    UINT id;
    int line;
    int size;
    std::u16string text;
  };
  // Lines count from 1; 0 gives the first and 3, past the end, gives the last. The size includes
  // the terminator, so 7 leaves room for the six letters of "second" and 1 for none.
  const Case cases[] = {
      {100, 1, 64, u"first line"},  {100, 2, 64, u"second line"}, {100, 3, 64, u"second line"},
      {100, 0, 64, u"first line"},  {101, 1, 64, u"only line"},   {100, 2, 7, u"second"},
      {100, 1, 1, u""},
  };
  for (const auto& c : cases) {
    WCHAR buffer[64];
    EXPECT_EQ(GetCStringInd(buffer, c.size, c.id, c.line), buffer);
    EXPECT_EQ(std::u16string(buffer), c.text) << c.id << ":" << c.line << "/" << c.size;
  }
  EXPECT_TRUE(m->Get<platform::MessageBoxes>().Shown().empty());
}

TEST(GetCStringInd, AMissingStringIsReportedAndGivesAnEmptyText) {
  platform::TestMachine m;
  // Starts non-empty, so the empty result shows that the buffer was written.
  WCHAR buffer[8] = {u'x', 0};
  EXPECT_EQ(std::u16string(GetCStringInd(buffer, 8, 999, 1)), u"");
  auto box = m->Get<platform::MessageBoxes>().Last();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, u"GetCStringInd is missing resources");
  EXPECT_EQ(box->caption, u"uh-oh");
  EXPECT_EQ(box->owner, nullptr);
  EXPECT_EQ(GetCStringInd(nullptr, 8, 100, 1), nullptr);
}

}  // namespace
