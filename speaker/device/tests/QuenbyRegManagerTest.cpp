/*
 * Checks how QuenbyRegManager moves its fields to and from registry values, using the simulated
 * registry of a TestMachine. The fixture's Serialize does a whole load or save through
 * CreateAndSerialize, while Store and ValueAt reach the stored bytes directly, so a test can plant
 * malformed data or inspect exactly what was written. Loads are judged by whether a field changed
 * from its earlier value. The last test opens the key itself, because it has to inject errors
 * between opening and saving.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/registry/Registry.h"
#include "speaker/device/QuenbyRegManager.h"
#include "win/errors.h"

namespace {

constexpr const char16_t* kKey = u"HKCU\\Software\\Tellvarn\\Sonavel";

// Lays out each code unit low byte first, as the registry stores text. No terminator is added, so
// callers append u'\0' where they want one.
std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

class QuenbyRegManagerTest : public ::testing::Test {
 protected:
  platform::Registry& registry() { return machine->Get<platform::Registry>(); }
  // Root and path must be set before the key can be created. The key has to be closed again
  // whether or not the call succeeds, so this is checked for every caller.
  bool Serialize(QuenbyRegManager& settings, bool save) {
    settings.SetRoot(HKEY_CURRENT_USER);
    settings.SetKeyPath(u"Software\\Tellvarn\\Sonavel");
    const bool done = settings.CreateAndSerialize(save);
    EXPECT_FALSE(settings.IsOpen());
    return done;
  }
  void Store(const char16_t* name, DWORD type, std::vector<BYTE> data) {
    registry().SetValueAt(kKey, name, type, data);
  }

  platform::TestMachine machine;
};

// Loading also creates the key: the open below succeeds although nothing stored it beforehand, yet
// the key holds no values.
TEST_F(QuenbyRegManagerTest, AFirstStartKeepsTheDefaultsAndWritesNothing) {
  QuenbyRegManager settings;
  EXPECT_FALSE(settings.Serialize(false)) << "no key open yet";
  ASSERT_TRUE(Serialize(settings, false));
  EXPECT_EQ(settings.musicApp, 1055u);
  EXPECT_EQ(settings.videoApp, 1055u);
  EXPECT_EQ(settings.photoApp, 1055u);
  EXPECT_EQ(settings.musicAppName, u"");
  EXPECT_EQ(settings.surroundOn, 1u);
  EXPECT_EQ(settings.headPhoneOn, 0u);
  EXPECT_EQ(settings.displayAllowed, 1u);
  EXPECT_EQ(settings.toolTipsOn, 0u);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tellvarn\\Sonavel", 0, KEY_READ, &key), ERROR_SUCCESS);
  // Starts at a number other than the expected 0, so the zero must come from the query.
  DWORD values = 99;
  EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 0u);
  RegCloseKey(key);
}

TEST_F(QuenbyRegManagerTest, SavesUnderTheStoredNamesAndLoadsThemBack) {
  QuenbyRegManager saved;
  saved.musicApp = 1061;
  saved.musicAppName = u"C:\\Program Files\\Player\\play.exe";
  saved.videoApp = 1062;
  saved.videoAppName = u"";
  saved.photoApp = 1063;
  // One character above 0x7F and one above 0xFF show that both bytes of a code unit survive the
  // round trip.
  saved.photoAppName = u"D:\\Photo \u00e9\u4e2d.exe";
  saved.surroundOn = 0;
  saved.headPhoneOn = 1;
  saved.displayAllowed = 0;
  saved.toolTipsOn = 1;
  ASSERT_TRUE(Serialize(saved, true));

  // The stored names are a fixed format and differ from the field names in places, such as
  // "SurrounOn" and "mPhotoApp". Changing one would make settings saved earlier unreadable.
  const std::pair<const char16_t*, DWORD> numbers[] = {{u"MusicApp", 1061},      {u"VideoApp", 1062},
                                                       {u"mPhotoApp", 1063},     {u"SurrounOn", 0},
                                                       {u"HeadPhoneOn", 1},      {u"mDisplayAllowed", 0},
                                                       {u"mToolTipsOn", 1}};
  for (const auto& [name, value] : numbers) {
    const auto stored = registry().ValueAt(kKey, name);
    ASSERT_TRUE(stored) << std::string(name, name + std::char_traits<char16_t>::length(name));
    EXPECT_EQ(stored->type, REG_DWORD);
    // Two value bytes are enough because the numbers here stay below 65536: 1061 is 0x0425, stored
    // as 25 04 00 00.
    EXPECT_EQ(stored->data, (std::vector<BYTE>{static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), 0, 0}));
  }
  const auto path = registry().ValueAt(kKey, u"MusicAppName");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->type, REG_SZ);
  EXPECT_EQ(path->data, Utf16Bytes(std::u16string(u"C:\\Program Files\\Player\\play.exe") + u'\0'));
  // Empty text is still written, as a lone two-byte terminator.
  EXPECT_EQ(registry().ValueAt(kKey, u"VideoAppName")->data, (std::vector<BYTE>{0, 0}));

  QuenbyRegManager loaded;
  ASSERT_TRUE(Serialize(loaded, false));
  EXPECT_EQ(loaded.musicApp, 1061u);
  EXPECT_EQ(loaded.musicAppName, saved.musicAppName);
  EXPECT_EQ(loaded.videoApp, 1062u);
  EXPECT_EQ(loaded.videoAppName, u"");
  EXPECT_EQ(loaded.photoApp, 1063u);
  EXPECT_EQ(loaded.photoAppName, saved.photoAppName);
  EXPECT_EQ(loaded.surroundOn, 0u);
  EXPECT_EQ(loaded.headPhoneOn, 1u);
  EXPECT_EQ(loaded.displayAllowed, 0u);
  EXPECT_EQ(loaded.toolTipsOn, 1u);
}

// One bad value does not fail the load: Serialize still returns true and each affected field keeps
// its default. The planted numbers differ from the defaults, 26 04 being 1062 against 1055, so a
// value taken by mistake would show.
TEST_F(QuenbyRegManagerTest, BadStoredValuesLeaveTheFieldsAsTheyWere) {
  Store(u"MusicApp", REG_SZ, Utf16Bytes(std::u16string(u"1061") + u'\0'));
  Store(u"VideoApp", REG_DWORD, {0x26, 0x04});                    // too short
  Store(u"mPhotoApp", REG_BINARY, {0x26, 0x04, 0, 0});            // not a DWORD
  Store(u"SurrounOn", REG_DWORD, {0, 0, 0, 0, 0, 0, 0, 0});       // too long
  // 3001 code units with the terminator are more than the 2048 that a load has room for, and the
  // text is rejected whole, not shortened.
  Store(u"MusicAppName", REG_SZ, Utf16Bytes(std::u16string(3000, u'x') + u'\0'));
  Store(u"VideoAppName", REG_BINARY, Utf16Bytes(std::u16string(u"v.exe") + u'\0'));
  Store(u"SurroundOn", REG_DWORD, {0, 0, 0, 0});                  // the right spelling is not the stored one
  QuenbyRegManager settings;
  ASSERT_TRUE(Serialize(settings, false));
  EXPECT_EQ(settings.musicApp, 1055u);
  EXPECT_EQ(settings.videoApp, 1055u);
  EXPECT_EQ(settings.photoApp, 1055u);
  EXPECT_EQ(settings.surroundOn, 1u);
  EXPECT_EQ(settings.musicAppName, u"");
  EXPECT_EQ(settings.videoAppName, u"");
}

// Text is limited to 2048 code units including the terminator. When 2048 units come without one,
// the last gives way to it and 2047 remain; 2047 units plus a terminator load complete. Expandable
// text is loaded as stored, with its %...% part unreplaced.
TEST_F(QuenbyRegManagerTest, StoredTextEndsWhereOurCodeSays) {
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    std::u16string loaded;
  };
  // Five bytes: two whole code units and half of a third, which the load must drop.
  std::vector<BYTE> odd = Utf16Bytes(u"ab");
  odd.push_back(0x63);
  const Case cases[] = {
      {"no terminator", REG_SZ, Utf16Bytes(u"abc"), u"abc"},
      {"zero inside", REG_SZ, Utf16Bytes(std::u16string(u"ab\0cd", 5)), u"ab"},
      {"odd byte count", REG_SZ, odd, u"ab"},
      {"empty data", REG_SZ, {}, u""},
      {"expandable", REG_EXPAND_SZ, Utf16Bytes(std::u16string(u"%ProgramFiles%\\p.exe") + u'\0'), u"%ProgramFiles%\\p.exe"},
      {"fills the buffer", REG_SZ, Utf16Bytes(std::u16string(2048, u'y')), std::u16string(2047, u'y')},
      {"longest with terminator", REG_SZ, Utf16Bytes(std::u16string(2047, u'z') + u'\0'), std::u16string(2047, u'z')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(u"mPhotoAppName", c.type, c.data);
    QuenbyRegManager settings;
    // A non-empty start value proves that empty data really clears the field instead of leaving it
    // alone.
    settings.photoAppName = u"before";
    ASSERT_TRUE(Serialize(settings, false));
    EXPECT_EQ(settings.photoAppName, c.loaded);
  }
}

TEST_F(QuenbyRegManagerTest, AKeyThatCannotBeCreatedChangesNothing) {
  // Stores 1072, so a load that got through despite the denial would move musicApp away from 1055.
  Store(u"MusicApp", REG_DWORD, {0x30, 0x04, 0, 0});
  registry().DenyAccess(kKey, true, true);
  QuenbyRegManager settings;
  settings.surroundOn = 0;
  EXPECT_FALSE(Serialize(settings, false));
  EXPECT_FALSE(settings.IsOpen());
  EXPECT_EQ(settings.musicApp, 1055u);
  EXPECT_FALSE(Serialize(settings, true));
  EXPECT_FALSE(registry().ValueAt(kKey, u"SurrounOn"));
}

// Serialize(true) reports success even though single writes fail, so its result does not prove
// that every value was stored.
TEST_F(QuenbyRegManagerTest, WriteErrorsAreIgnoredAndTheRestIsSaved) {
  QuenbyRegManager settings;
  settings.SetRoot(HKEY_CURRENT_USER);
  settings.SetKeyPath(u"Software\\Tellvarn\\Sonavel");
  ASSERT_TRUE(settings.CreateKey());
  ASSERT_TRUE(settings.CreateKey()) << "a second create replaces the open key";
  // Armed after both creates, so the two failures fall on the first two writes, MusicApp and
  // MusicAppName. Reordering the writes in Serialize would change which values are missing below.
  registry().FailNextOperations(kKey, 2, ERROR_ACCESS_DENIED);
  settings.toolTipsOn = 1;
  EXPECT_TRUE(settings.Serialize(true));
  settings.CloseKey();
  EXPECT_FALSE(registry().ValueAt(kKey, u"MusicApp"));
  EXPECT_FALSE(registry().ValueAt(kKey, u"MusicAppName"));
  EXPECT_TRUE(registry().ValueAt(kKey, u"VideoApp"));
  EXPECT_EQ(registry().ValueAt(kKey, u"mToolTipsOn")->data, (std::vector<BYTE>{1, 0, 0, 0}));
}

}  // namespace
