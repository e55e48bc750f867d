/*
 * Tests LoadStringW, the string block parser beneath it, and the locale calls that share its
 * language settings. Expected texts come from the test program's string resources, some of them in
 * English and German. The language tests change the user's or the thread's language and load the
 * same id again, so their steps depend on order: each starts from the setting the step before
 * left. The thread language belongs to one thread, while the user language applies to all threads
 * of the machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <thread>

#include "TestIds.h"
#include "platform/machine/TestMachine.h"
#include "platform/resources/ResourceLanguages.h"
#include "platform/resources/StringTable.h"
#include "ResourceData.h"
#include "win/errors.h"
#include "win/nls.h"

namespace {

// The returned length leaves out the terminator, and a missing string returns 0, which gives empty
// text here.
std::u16string Load(UINT id) {
  WCHAR buffer[128];
  const int n = LoadStringW(nullptr, id, buffer, 128);
  return std::u16string(buffer, static_cast<size_t>(n));
}

TEST(LoadString, BufferRules) {
  platform::TestMachine machine;
  struct Case {
    int cchBufferMax;
    int result;
    std::u16string text;
  };
  const Case cases[] = {
      {128, 5, u"Hello"},
      {6, 5, u"Hello"},  // exactly room for the terminator
      {5, 4, u"Hell"},   // cut to cchBufferMax - 1
      {2, 1, u"H"},
      {1, 0, u""},       // only the terminator fits
  };
  for (const Case& c : cases) {
    WCHAR buffer[130];
    // The filler makes a stray write visible. The array has 130 elements so that the one just past
    // the largest size, index 128, can be checked.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(nullptr, IDS_HELLO, buffer, c.cchBufferMax), c.result) << c.cchBufferMax;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.cchBufferMax;
    EXPECT_EQ(buffer[c.cchBufferMax], u'#') << "wrote past the buffer";
  }
}

TEST(LoadString, ZeroBufferSizeGivesReadOnlyPointer) {
  platform::TestMachine machine;
  LPCWSTR text = nullptr;
  // With size 0 the buffer argument is taken as the address of a pointer, which is set to the
  // resource's own text. That text has no terminator, so the returned 16 is needed to bound it.
  EXPECT_EQ(LoadStringW(nullptr, IDS_NOTICE, reinterpret_cast<LPWSTR>(&text), 0), 16);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 16), u"Straße Ünïcode ★");  // UTF-8 script text arrives as UTF-16
}

TEST(LoadString, MissingStringsAndBadArguments) {
  platform::TestMachine machine;
  WCHAR buffer[8] = u"junk";
  EXPECT_EQ(LoadStringW(nullptr, IDS_EMPTY_SLOT, buffer, 8), 0);  // a slot of an existing block
  // The buffer held "junk", so an empty slot must still write a terminator.
  EXPECT_EQ(buffer[0], 0);
  // Id 4000 belongs to block 251, so the block look-up fails and its error comes through.
  EXPECT_EQ(LoadStringW(nullptr, 4000, buffer, 8), 0);  // no such block
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadStringW(nullptr, IDS_HELLO, nullptr, 8), 0);
  EXPECT_EQ(LoadStringW(nullptr, IDS_HELLO, buffer, -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(LoadString, FollowsTheThreadAndUserLanguage) {
  platform::TestMachine machine;
  auto& languages = machine->Get<platform::ResourceLanguages>();
  EXPECT_EQ(Load(IDS_HELLO), u"Hello");
  languages.SetUserLanguage(0x0407);
  EXPECT_EQ(Load(IDS_HELLO), u"Hallo");
  EXPECT_EQ(Load(IDS_SOCKETS), u"Windows sockets initialization failed. I think");  // English only
  // The thread's language takes precedence over the user's German.
  languages.SetThreadLanguage(0x0409);
  EXPECT_EQ(Load(IDS_ABOUT), u"About");
  // Zero clears the thread's choice, and the user's German applies again.
  languages.SetThreadLanguage(0);
  EXPECT_EQ(Load(IDS_ABOUT), u"Info");
}

TEST(LoadString, ThreadLocaleAndUserDefaultLanguage) {
  platform::TestMachine machine;
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  machine->Get<platform::ResourceLanguages>().SetUserLanguage(0x0407);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
  // Without a choice of its own, the thread reports the user's language.
  EXPECT_EQ(GetThreadLocale(), 0x0407u);
  EXPECT_EQ(Load(IDS_HELLO), u"Hallo");
  // Setting the locale also decides which language LoadStringW picks, as the next load shows.
  ASSERT_TRUE(SetThreadLocale(MAKELCID(0x0409, SORT_DEFAULT)));
  EXPECT_EQ(GetThreadLocale(), 0x0409u);
  EXPECT_EQ(Load(IDS_HELLO), u"Hello");
  // Refused are zero, a value whose primary language (the low ten bits) is zero, and one with a
  // bit set above the sort order.
  for (LCID bad : {LCID{0}, LCID{0x0400}, LCID{0x00100409}}) {
    SetLastError(0);
    EXPECT_FALSE(SetThreadLocale(bad)) << bad;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // The refused calls left the earlier locale in place.
  EXPECT_EQ(GetThreadLocale(), 0x0409u);
}

TEST(LoadString, EachThreadKeepsItsLanguage) {
  platform::TestMachine machine;
  auto run = [&](LANGID language, std::u16string expected) {
    machine->Get<platform::ResourceLanguages>().SetThreadLanguage(language);
    // Loading many times gives the two threads a chance to overlap; a shared setting would then
    // show up as the other's text.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Load(IDS_HELLO), expected);
  };
  std::thread german(run, LANGID{0x0407}, u"Hallo");
  std::thread english(run, LANGID{0x0409}, u"Hello");
  // Both threads end before the later one starts, so the system may reuse their ids.
  german.join();
  english.join();
  // This thread never set a language, so it still follows the user's.
  EXPECT_EQ(Load(IDS_HELLO), u"Hello");
  // A thread's choice ends with it; a later thread (perhaps under the same id) starts afresh.
  std::thread later([&] { EXPECT_EQ(Load(IDS_HELLO), u"Hello"); });
  later.join();
}

TEST(StringBlock, RefusesLengthsPastTheEnd) {
  // Block 1 holds strings 0 to 15; a short block leaves the rest empty.
  std::vector<BYTE> block = {0, 0, 2, 0, 'h', 0, 'i', 0};
  std::optional<platform::StringBlock> parsed = platform::ParseStringBlock(block);
  ASSERT_TRUE(parsed);
  // String 0 has length 0 and takes 2 bytes. String 1 stores its length at byte 2, so its text
  // begins at offset 4.
  EXPECT_EQ((*parsed)[1].text, u"hi");
  EXPECT_EQ((*parsed)[1].offset, 4u);
  EXPECT_TRUE((*parsed)[15].text.empty());
  block[2] = 3;  // one character more than there is
  EXPECT_FALSE(platform::ParseStringBlock(block));
  block.push_back(0);  // an odd byte: a length cut in half
  // Restores the valid length, so that the odd byte is the sole reason for refusal.
  block[2] = 2;
  EXPECT_FALSE(platform::ParseStringBlock(block));
  platform::test::ExpectNoOverreads(platform::test::ResourceData(MAKEINTRESOURCEW(1), RT_STRING),
                                    [](std::span<const BYTE> d) { platform::ParseStringBlock(d); });
}

}  // namespace

TEST(LoadString, LocaleAbbreviationOfTheUsersLanguage) {
  platform::TestMachine machine;
  auto& languages = machine->Get<platform::ResourceLanguages>();
  // Returns the count along with the text; a failed call that writes nothing would leave the "?".
  auto abbreviation = [](LCID locale) {
    WCHAR text[8] = u"?";
    const int written = GetLocaleInfoW(locale, LOCALE_SABBREVLANGNAME, text, 8);
    return std::make_pair(written, std::u16string(text));
  };
  // The whole language id counts, not just its primary part: 0x0804, 0x0404 and 0x0C04 share
  // primary language 4 and have three different codes.
  const std::pair<LANGID, std::u16string> table[] = {
      {0x0409, u"ENU"}, {0x0804, u"CHS"}, {0x0404, u"CHT"}, {0x0C04, u"ZHH"}, {0x0416, u"PTB"},
      {0x0816, u"PTG"}, {0x0C0A, u"ESN"}, {0x040A, u"ESP"}, {0x0807, u"DES"}, {0x0C0C, u"FRC"},
      {0x0814, u"NON"}, {0x0408, u"ELL"}, {0x0411, u"JPN"}, {0x041F, u"TRK"}, {0x0407, u"DEU"}};
  for (const auto& [language, text] : table) {
    languages.SetUserLanguage(language);
    // A null buffer of size 0 asks for the space needed: three letters and the terminator.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, nullptr, 0), 4) << language;
    EXPECT_EQ(abbreviation(LOCALE_USER_DEFAULT), std::make_pair(4, text)) << language;
    EXPECT_EQ(abbreviation(MAKELCID(language, SORT_DEFAULT)), std::make_pair(4, text)) << language;
  }

  // The override applies to the user's default locale; an explicit 0x0409 keeps its own code. Four
  // letters and the terminator give 5.
  languages.SetUserAbbreviation(u"XYZW");
  EXPECT_EQ(abbreviation(LOCALE_USER_DEFAULT), std::make_pair(5, std::u16string(u"XYZW")));
  EXPECT_EQ(abbreviation(0x0409), std::make_pair(4, std::u16string(u"ENU")));
  // Removes the override, so the calls below see the user's real language again.
  languages.SetUserAbbreviation(std::nullopt);

  WCHAR small[3] = u"ab";
  SetLastError(0);
  // Three elements hold the letters but not the terminator, so the call fails instead of cutting
  // the text.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, small, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x2, small, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  SetLastError(0);
  // The error must name the unknown language and not the short buffer.
  EXPECT_EQ(GetLocaleInfoW(MAKELCID(0x0477, SORT_DEFAULT), LOCALE_SABBREVLANGNAME, small, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
