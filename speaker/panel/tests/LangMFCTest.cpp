/*
 * Checks how the panel picks its language and reads its strings. ChooseLanguage works from the
 * machine's registry override and the user's language and leaves its result in g_nLangIndex, which
 * LoadLangString then follows, so tests call it first. FindLangString takes its language as an
 * argument and needs no such call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/registry/Registry.h"
#include "platform/resources/ResourceLanguages.h"
#include "speaker/panel/LangMFC.h"
#include "win/nls.h"
#include "win/resources.h"

namespace {

constexpr char16_t kPanelKey[] = u"HKEY_LOCAL_MACHINE\\Software\\Tellvarn\\Sonavel";

// Stores all 32 bits, low byte first as a REG_DWORD is laid out, so a test can set a value wider
// than a LANGID.
void SetOverride(platform::TestMachine& machine, DWORD language) {
  const BYTE data[] = {static_cast<BYTE>(language), static_cast<BYTE>(language >> 8), static_cast<BYTE>(language >> 16),
                       static_cast<BYTE>(language >> 24)};
  machine->Get<platform::Registry>().SetValueAt(kPanelKey, u"Language", REG_DWORD, data);
}

// Asks for the length with no buffer, then fetches the text. The size passed is in bytes, hence
// the doubling, with one extra element for the terminator. Building the result from the length
// keeps embedded nulls; a missing string comes back empty.
std::u16string Find(UINT id, LANGID language) {
  const int length = FindLangString(id, language, nullptr, nullptr, 0);
  std::vector<WCHAR> buffer(static_cast<std::size_t>(length) + 1);
  FindLangString(id, language, nullptr, buffer.data(), static_cast<int>(buffer.size() * 2));
  return std::u16string(buffer.data(), static_cast<std::size_t>(length));
}

TEST(ChooseLanguage, TakesTheUserLanguageExactlyThenByPrimaryLanguageElseEnglish) {
  platform::TestMachine machine;
  struct Case {
    LANGID user;
    int index;
  };
  const Case cases[] = {
      {0x0407, 1}, {0x0C07, 1},   // German (Austria) by its primary language
      {0x0C0A, 2}, {0x0418, 0},   // Romanian is not shipped: English
      {0x0416, 12},               // Portuguese (Brazil) gets Portugal's
      {0x0804, 15}, {0x0412, 17},
  };
  for (const Case& c : cases) {
    machine->Get<platform::ResourceLanguages>().SetUserLanguage(c.user);
    // The return value is 1 even when nothing matches and index 0, English, is taken.
    EXPECT_EQ(ChooseLanguage(), 1);
    EXPECT_EQ(g_nLangIndex, c.index) << std::hex << c.user;
    EXPECT_EQ(GetThreadLocale(), SupportedLanguages[c.index].langId);
  }
}

TEST(ChooseLanguage, TheMachineOverrideWinsWhenItNamesAShippedLanguage) {
  platform::TestMachine machine;
  machine->Get<platform::ResourceLanguages>().SetUserLanguage(0x0407);
  SetOverride(machine, 0x0411);
  ChooseLanguage();
  EXPECT_EQ(g_nLangIndex, 16);
  EXPECT_EQ(LoadLangString(57394, nullptr), u"終了");

  // No shipped language matches 0x0401, so the index must move from 16 back to the user's 1.
  SetOverride(machine, 0x0401);
  ChooseLanguage();
  EXPECT_EQ(g_nLangIndex, 1);
  ASSERT_FALSE(machine->DebugOutput().empty());
  EXPECT_EQ(machine->DebugOutput().back(),
            u"registry override doesn't match any supported language, defaulting to user's langid (0x0407)\n");
  // A value past 16 bits never matches by its low half.
  SetOverride(machine, 0x10411);
  ChooseLanguage();
  EXPECT_EQ(g_nLangIndex, 1);
}

TEST(LangStrings, EveryLanguageCarriesExactlyThePanelIds) {
  platform::TestMachine machine;
  for (const SupportedLanguage& language : SupportedLanguages) {
    std::vector<UINT> present;
    // The scan runs past both ends of the expected ids, so a stray string just outside them fails
    // too. An id counts as present only when its length is above zero.
    for (UINT id = 57328; id < 57440; ++id)
      if (FindLangString(id, language.langId, nullptr, nullptr, 0) > 0) present.push_back(id);
    std::vector<UINT> expected;
    for (UINT id = 57345; id <= 57414; ++id)
      if (id != 57396) expected.push_back(id);
    EXPECT_EQ(present, expected) << std::hex << language.langId;
    EXPECT_EQ(Find(57358, language.langId), u"Trebuchet ms");
    EXPECT_EQ(FindLangString(104, language.langId, nullptr, nullptr, 0) > 0, language.langId == 0x0409);
  }
  EXPECT_EQ(Find(104, 0x0409), u"Windows sockets initialization failed. I think");
  EXPECT_EQ(Find(57382, 0x0409), u"Your installation is corrupt.  Please re-install.");
  // The explicit count is needed because the text holds nulls: 16 characters, a null, 5 characters
  // and two nulls make 24.
  EXPECT_EQ(Find(57357, 0x0409), std::u16string(u"Programs (*.exe)\0*.exe\0\0", 24));
  EXPECT_EQ(Find(57359, 0x0407), u"Info über");
  // No language falls back to another: Austrian German has no table of its own.
  EXPECT_EQ(FindLangString(57359, 0x0C07, nullptr, nullptr, 0), 0);
}

TEST(LangStrings, FindLangStringFillsOnlyWhatTheBufferHolds) {
  platform::TestMachine machine;
  WCHAR buffer[8];
  for (WCHAR& c : buffer) c = u'#';
  // Four bytes hold two characters, so "A" and its terminator are written and the third stays '#'.
  // The return value is still the full length, 5.
  EXPECT_EQ(FindLangString(57359, 0x0409, nullptr, buffer, 4), 5);  // "About": one character fits
  EXPECT_EQ(std::u16string(buffer, 3), std::u16string(u"A\0#", 3));
  // Neither size has room for even one two-byte character, so the buffer must stay untouched.
  for (int size : {0, 1}) {
    buffer[0] = u'#';
    EXPECT_EQ(FindLangString(57359, 0x0409, nullptr, buffer, size), 5);
    EXPECT_EQ(buffer[0], u'#') << size;
  }
  EXPECT_EQ(FindLangString(57359, 0x0409, nullptr, buffer, 16), 5);
  EXPECT_EQ(std::u16string(buffer), u"About");
  EXPECT_EQ(FindLangString(57396, 0x0409, nullptr, buffer, 16), 0);
  EXPECT_EQ(FindLangString(57359, 0x0401, nullptr, buffer, 16), 0);
}

// User language 0x0407 selects index 1, so a string that exists only in English comes back empty
// rather than in English.
TEST(LangStrings, LoadLangStringFollowsTheRunAndGivesEmptyForMissing) {
  platform::TestMachine machine;
  machine->Get<platform::ResourceLanguages>().SetUserLanguage(0x0407);
  ChooseLanguage();
  EXPECT_EQ(LoadLangString(57347, nullptr), u"Lautstärke");
  EXPECT_TRUE(LoadLangString(57396, nullptr).IsEmpty());
  EXPECT_TRUE(LoadLangString(104, nullptr).IsEmpty());  // English only
}

}  // namespace
