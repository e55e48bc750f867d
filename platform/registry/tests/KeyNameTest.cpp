/*
 * Pins down how registry key names are compared and how key paths are taken apart. The first two
 * tests run a table of inputs with their expected results, and the last one checks the prefix test
 * directly. Case never matters to comparison or to the prefix test, while splitting hands names
 * back as they were written.
 */
#include <gtest/gtest.h>

#include "platform/registry/KeyName.h"
#include "win/errors.h"

namespace {

using platform::EqualNoCase;
using platform::SplitKeyPath;
using platform::Upcase;

// The ordering check at the end turns on code units: 'b' becomes 'B' (0x42), which is below '_'
// (0x5F), whereas a lower-case 'b' (0x62) would come after it.
TEST(KeyName, ComparesByUpperCaseOfEachCharacter) {
  struct Case {
    std::u16string a, b;
    bool equal;
  };
  const Case cases[] = {
      {u"Software\\Tellvarn", u"SOFTWARE\\tellvarn", true},
      {u"caf\u00E9", u"CAF\u00C9", true},               // Latin-1
      {u"\u00FF", u"\u0178", true},                     // y diaeresis leaves Latin-1 when upper-cased
      {u"\u03C3\u03C2", u"\u03A3\u03A3", true},         // both sigmas
      {u"\u0434\u043E\u043C", u"\u0414\u041E\u041C", true},  // Cyrillic
      {u"\u0131", u"I", true},                          // dotless i upper-cases to I
      {u"\u212A", u"K", false},                         // Kelvin sign is already upper case
      {u"stra\u00DFe", u"STRASSE", false},              // no one-to-many mappings
      {u"a_", u"A_", true},
      {u"ab", u"abc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << std::string(c.a.begin(), c.a.end());
  // Upper-casing orders '_' after the letters, as the registry does.
  EXPECT_LT(Upcase(u"b"), Upcase(u"_"));
}

// One trailing backslash is dropped, but an empty name elsewhere is a bad path. A name may have
// 255 characters, not 256.
TEST(KeyName, SplitsRelativePaths) {
  struct Case {
    std::u16string path;
    LONG result;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {u"", ERROR_SUCCESS, {}},
      {u"a", ERROR_SUCCESS, {u"a"}},
      {u"a\\b c\\d", ERROR_SUCCESS, {u"a", u"b c", u"d"}},
      {u"a\\", ERROR_SUCCESS, {u"a"}},
      {u"\\a", ERROR_BAD_PATHNAME, {}},
      {u"a\\\\b", ERROR_BAD_PATHNAME, {}},
      {std::u16string(255, u'x'), ERROR_SUCCESS, {std::u16string(255, u'x')}},
      {std::u16string(256, u'x'), ERROR_INVALID_PARAMETER, {}},
      {u"a\nb", ERROR_INVALID_PARAMETER, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string_view> names;
    EXPECT_EQ(SplitKeyPath(c.path, names), c.result);
    // What a failed split leaves in the vector is not part of the contract checked here.
    if (c.result == ERROR_SUCCESS) {
      EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.end()), c.names);
    }
  }
}

TEST(KeyName, PathIsAtOrBelow) {
  // A match must end at a backslash or at the end of the path, so the "2" after HKEY_LOCAL_MACHINE
  // rules that path out.
  EXPECT_TRUE(platform::PathIsAtOrBelow(u"HKEY_LOCAL_MACHINE\\Software", u"hkey_local_machine"));
  EXPECT_TRUE(platform::PathIsAtOrBelow(u"HKEY_LOCAL_MACHINE", u"HKEY_LOCAL_MACHINE"));
  EXPECT_FALSE(platform::PathIsAtOrBelow(u"HKEY_LOCAL_MACHINE2", u"HKEY_LOCAL_MACHINE"));
  EXPECT_FALSE(platform::PathIsAtOrBelow(u"HKEY_USERS", u"HKEY_LOCAL_MACHINE"));
}

}  // namespace
