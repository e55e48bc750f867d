/*
 * Tests how resources are found by name, type and language, and what is reported when they are
 * not. The look-ups use a null module, which stands for the running program, and compare the data
 * with what the test program's own resources carry. StringIn fetches a string block for one
 * explicit language, which shows the language fallback without LoadStringW in between. The
 * language tests set the user's and the thread's language on the test machine before each look-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestIds.h"
#include "platform/machine/TestMachine.h"
#include "platform/resources/ResourceLanguages.h"
#include "platform/resources/StringTable.h"
#include "ResourceData.h"
#include "win/errors.h"

namespace {

using platform::test::ResourceData;

// Joins bytes in pairs, low byte first, so 3E 00 becomes '>'. An odd last byte is dropped.
std::u16string Text(std::span<const BYTE> data) {
  std::u16string text;
  for (size_t i = 0; i + 1 < data.size(); i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return text;
}

// The text of a string in the block that FindResourceExW chose for a language.
std::u16string StringIn(UINT id, LANGID language) {
  HRSRC found = FindResourceExW(nullptr, RT_STRING, MAKEINTRESOURCEW(platform::StringBlockId(id)), language);
  if (found == nullptr) return u"<none>";
  std::span<const BYTE> data(static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found))),
                             SizeofResource(nullptr, found));
  // A block holds sixteen strings, and the low four bits of the id pick the slot: id 37 is slot 5
  // of block 3.
  return (*platform::ParseStringBlock(data))[id & 15].text;
}

TEST(FindResource, ByNameIgnoringCaseAndByIdInEitherForm) {
  platform::TestMachine machine;
  // The expected text begins with the byte order mark, so the data comes back as stored, with no
  // conversion.
  for (LPCWSTR name : {u"PAGESEN", u"pagesen", u"PagesEn"})
    EXPECT_EQ(Text(ResourceData(name, u"text")), u"\xFEFF>WIND English\r\n>END\r\n") << std::u16string(name).size();
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(IDP_LOGO), u"PNG"), nullptr);
  // Equal handles show that "#145" and the numeric id reach the same entry, not merely equal data.
  EXPECT_EQ(FindResourceW(nullptr, u"#145", u"png"), FindResourceW(nullptr, MAKEINTRESOURCEW(IDP_LOGO), u"PNG"));
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_ABOUT), u"#5"), FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_ABOUT), RT_DIALOG));
  EXPECT_NE(FindResourceW(nullptr, u"base", RT_DIALOG), nullptr);
  EXPECT_EQ(ResourceData(u"APPDELETER", u"CODE").size(), 4u);
  // Data of a static library the program links.
  EXPECT_EQ(Text(ResourceData(u"LIBTEXT", u"TEXT")), u"library");
}

TEST(FindResource, ReportsWhatIsMissing) {
  platform::TestMachine machine;
  struct Case {
    HMODULE module;
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  };
  // A non-null handle that belongs to no loaded module.
  HMODULE nowhere = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x1000));
  // An unknown type is reported as such, while a known type without the name blames the name.
  // After "#" a name must be a decimal number of 16 bits: "12a" has a stray letter, 70000 exceeds
  // 65535, and "#" alone has no digits.
  const Case cases[] = {
      {nullptr, u"PAGESXYZ", u"TEXT", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, u"PAGESEN", u"NOTYPE", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {nullptr, u"#12a", u"TEXT", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, u"#70000", u"TEXT", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, u"#", u"TEXT", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, nullptr, u"TEXT", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nowhere, u"PAGESEN", u"TEXT", ERROR_RESOURCE_DATA_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Clears the error so that one left by the preceding case cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
  // The address of the machine is non-null but no resource entry, so LoadResource must check a
  // handle before following it.
  EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(&machine)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

TEST(FindResource, LocalizedNamesFallBackToTwoLettersThenEnglish) {
  // The page-script look-up: name plus code, plus its first two letters, plus "EN".
  platform::TestMachine machine;
  // For "PTB" it tries PAGESPTB, which is missing, and then finds PAGESPT; "XYZ" fails twice and
  // ends at PAGESEN.
  auto localized = [](std::u16string code) -> std::u16string {
    for (std::u16string name : {u"PAGES" + code, u"PAGES" + code.substr(0, 2), std::u16string(u"PAGESEN")})
      if (FindResourceW(nullptr, name.c_str(), u"TEXT") != nullptr) return name;
    return {};
  };
  EXPECT_EQ(localized(u"PTB"), u"PAGESPT");
  EXPECT_EQ(localized(u"XYZ"), u"PAGESEN");
}

TEST(FindResource, LanguagesExactThenNeutralThenUserThenAny) {
  platform::TestMachine machine;
  auto& languages = machine->Get<platform::ResourceLanguages>();
  struct Case {
    LANGID user;
    LANGID thread;
    LANGID requested;
    std::u16string found;
  };
  // The greeting exists in 0x0407 and 0x0409. A thread language of 0 means none is set. The 0x0C07
  // row shows that a shared primary language is not enough: German 0x0407 is passed over for the
  // user's English.
  const Case cases[] = {
      {0x0409, 0, 0x0407, u"Hallo"},       // exact
      {0x0409, 0, 0x0409, u"Hello"},
      {0x0409, 0, 0x0C07, u"Hello"},       // no Austrian German, no neutral: the user's language
      {0x0407, 0, 0x040C, u"Hallo"},       // no French: the user's German
      {0x0411, 0, 0x040C, u"Hello"},       // nor the user's Japanese: English
      {0x0407, 0, 0x0000, u"Hallo"},       // neutral request: the user's language
      {0x0409, 0x0407, 0x0000, u"Hallo"},  // the thread's language before the user's
      {0x0407, 0x0409, 0x0000, u"Hello"},
  };
  for (const Case& c : cases) {
    // Both languages are set in each round because the machine keeps them from the round before.
    languages.SetUserLanguage(c.user);
    languages.SetThreadLanguage(c.thread);
    EXPECT_EQ(StringIn(IDS_HELLO, c.requested), c.found) << std::hex << c.user << " " << c.thread << " " << c.requested;
  }
  // A string only English carries is found whatever language is asked for.
  EXPECT_EQ(StringIn(IDS_SOCKETS, 0x0407), u"Windows sockets initialization failed. I think");
}

TEST(EnumResourceLanguages, ListsEachLanguageOfAResourceAndStopsOnRequest) {
  platform::TestMachine machine;
  std::vector<WORD> seen;
  // A lambda without captures converts to the plain callback pointer, so the vector travels
  // through the LONG_PTR parameter.
  auto collect = [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) -> BOOL {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
  };
  const LPCWSTR helloBlock = MAKEINTRESOURCEW(platform::StringBlockId(IDS_HELLO));
  ASSERT_TRUE(EnumResourceLanguagesW(nullptr, RT_STRING, helloBlock, collect, reinterpret_cast<LONG_PTR>(&seen)));
  // Sorting keeps the check independent of the order in which languages are listed.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<WORD>{0x0407, 0x0409}));

  seen.clear();
  auto first = [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) -> BOOL {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return FALSE;
  };
  // A callback that stops the listing still counts as success; one of the two languages has been
  // seen by then.
  EXPECT_TRUE(EnumResourceLanguagesW(nullptr, RT_STRING, helloBlock, first, reinterpret_cast<LONG_PTR>(&seen)));
  EXPECT_EQ(seen.size(), 1u);

  SetLastError(0);
  // A resource that does not exist is an error, unlike a listing that was stopped early.
  EXPECT_FALSE(EnumResourceLanguagesW(nullptr, RT_STRING, MAKEINTRESOURCEW(999), collect, 0));
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_FALSE(EnumResourceLanguagesW(nullptr, RT_STRING, helloBlock, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
