/*
 * Checks that StravikVistaObject turns effect and headphone switches into numbered registry
 * values, and that it reads its state back from them. The fixture supplies an administrator, an
 * existing effect key and a QuenbyRegManager whose fields the object updates with each switch.
 * Tests then compare three results of a call: the stored values, the settings field and the debug
 * text. Failures are caused by removing rights or keys, or by injecting errors into later registry
 * operations.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKey.h"
#include "speaker/device/StravikVistaObject.h"
#include "win/errors.h"

namespace {

constexpr const char16_t* kAmbiora = u"HKLM\\Software\\Stravik Labs\\APO\\Ambiora";
// Registry paths ignore case, so this key lies under the same parent as the effect's key, and one
// test deletes both through that parent.
constexpr const char16_t* kMultiChannel = u"HKLM\\SOFTWARE\\Stravik Labs\\APO\\MultiChannel";

std::u16string Name(int number) {
  const std::string digits = std::to_string(number);
  return u"{548ff929-057b-46f1-8fb8-5019bf2ed146}," + std::u16string(digits.begin(), digits.end());
}

std::vector<BYTE> Dword(DWORD value) { return platform::DwordValueBytes(value); }

class StravikVistaObjectTest : public ::testing::Test {
 protected:
  // Administrator rights come first because creating a key under HKLM needs them. The settings
  // start at 7, which is neither on nor off, so a 0 or 1 found later must have been written by the
  // object.
  void SetUp() override {
    registry().SetUserIsAdministrator(true);
    CreateAmbioraKey();
    settings.surroundOn = 7;
    settings.headPhoneOn = 7;
  }
  platform::Registry& registry() { return machine->Get<platform::Registry>(); }
  void CreateAmbioraKey() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Stravik Labs\\APO\\Ambiora", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The values under the effect's key in the order they were first written.
  std::vector<std::pair<std::u16string, LONG>> Values() {
    std::vector<std::pair<std::u16string, LONG>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Stravik Labs\\APO\\Ambiora", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return values;
    WCHAR name[128];
    BYTE data[16];
    for (DWORD i = 0;; ++i) {
      // RegEnumValueW overwrites both sizes with the actual lengths, so they are set again on each
      // pass; otherwise a short name would limit the next one.
      DWORD nameLength = 128, type = 0, size = sizeof data;
      if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
      EXPECT_EQ(type, REG_DWORD);
      EXPECT_EQ(size, 4u);
      // The top byte is widened to DWORD before the shift so that negative levels come out right:
      // FA FF FF FF becomes -6.
      values.emplace_back(std::u16string(name, nameLength),
                          static_cast<LONG>(data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24)));
    }
    RegCloseKey(key);
    return values;
  }
  // An injected ERROR_SUCCESS lets an operation through, so the failure lands on the nth.
  void FailOperation(int nth, LONG error) {
    // For nth = 2 this queues one success and then the error. Call it just before the operation
    // under test, since every registry access on the key uses up an entry.
    if (nth > 1) registry().FailNextOperations(kAmbiora, nth - 1, ERROR_SUCCESS);
    registry().FailNextOperations(kAmbiora, 1, error);
  }

  platform::TestMachine machine;
  QuenbyRegManager settings;
};

TEST_F(StravikVistaObjectTest, ValueNamesCarryThePropertyKeyAndNumber) {
  EXPECT_EQ(MakeApoValueName(kAmbrApoPropertyKey, 0), u"{548ff929-057b-46f1-8fb8-5019bf2ed146},0");
  EXPECT_EQ(MakeApoValueName(kAmbrApoPropertyKey, 16), u"{548ff929-057b-46f1-8fb8-5019bf2ed146},16");
}

TEST_F(StravikVistaObjectTest, HeadphonesOnWritesTheOutputThenTheHeadphoneChain) {
  StravikVistaObject effect(settings);
  EXPECT_TRUE(effect.IsAvailable());
  EXPECT_TRUE(effect.SetHeadphoneOn());
  // Order matters here: value 4, the output, comes first, and 16, 5, 6 and 1 follow as the chain.
  // Switching off later sets 4 and 16 to 0 and moves 1 from -6 to -3.
  const std::vector<std::pair<std::u16string, LONG>> expected = {
      {Name(4), 1}, {Name(16), 1}, {Name(5), 35}, {Name(6), 0}, {Name(1), -6}};
  EXPECT_EQ(Values(), expected);
  EXPECT_EQ(settings.headPhoneOn, 1u);
  EXPECT_EQ(machine->DebugText(), u"Process is enabled\n");
  EXPECT_TRUE(effect.IsHeadphoneMode());
  EXPECT_TRUE(effect.IsLowvaneFrontEnable());

  // Removes the earlier "enabled" line so that the comparison after SetHeadphoneOff sees just the
  // new text.
  machine->ClearDebugOutput();
  EXPECT_TRUE(effect.SetHeadphoneOff());
  EXPECT_EQ(registry().ValueAt(kAmbiora, Name(4))->data, Dword(0));
  EXPECT_EQ(registry().ValueAt(kAmbiora, Name(16))->data, Dword(0));
  EXPECT_EQ(registry().ValueAt(kAmbiora, Name(1))->data, Dword(static_cast<DWORD>(-3)));
  EXPECT_EQ(settings.headPhoneOn, 0u);
  EXPECT_EQ(machine->DebugText(), u"Process is disabled\n");
  EXPECT_FALSE(effect.IsHeadphoneMode());
}

TEST_F(StravikVistaObjectTest, EnableAndDisableWriteTheEffectStateAndTheSetting) {
  StravikVistaObject effect(settings);
  // Disabling goes first because a missing value reads as enabled; a false result therefore proves
  // that the 0 was stored and read.
  EXPECT_TRUE(effect.DisableEffect());
  EXPECT_EQ(registry().ValueAt(kAmbiora, Name(0))->data, Dword(0));
  EXPECT_EQ(settings.surroundOn, 0u);
  EXPECT_FALSE(effect.IsEffectEnabled());
  EXPECT_TRUE(effect.EnableEffect());
  EXPECT_EQ(registry().ValueAt(kAmbiora, Name(0))->data, Dword(1));
  EXPECT_EQ(settings.surroundOn, 1u);
  EXPECT_TRUE(effect.IsEffectEnabled());
}

// A read begins with 1 and is replaced just by a complete REG_DWORD. The malformed values all hold
// zeros, so accepting one would turn the answer to false. The same object is used throughout,
// which shows that each call reads the registry anew.
TEST_F(StravikVistaObjectTest, ReadsStartFromOne) {
  StravikVistaObject effect(settings);
  EXPECT_TRUE(effect.IsEffectEnabled()) << "missing value";
  EXPECT_TRUE(effect.IsHeadphoneMode()) << "missing value";
  EXPECT_EQ(machine->DebugText(), u"") << "nothing read, nothing traced";
  registry().SetValueAt(kAmbiora, Name(0), REG_BINARY, Dword(0));
  EXPECT_TRUE(effect.IsEffectEnabled()) << "not a REG_DWORD";
  registry().SetValueAt(kAmbiora, Name(0), REG_DWORD, std::vector<BYTE>{0, 0});
  EXPECT_TRUE(effect.IsEffectEnabled()) << "too short";
  registry().SetValueAt(kAmbiora, Name(0), REG_DWORD, Dword(0));
  EXPECT_FALSE(effect.IsEffectEnabled());
  // One line in all: the rejected reads before it left no trace.
  EXPECT_EQ(machine->DebugText(), u"Process is disabled\n");
}

// Both calls return false, for a negative level and a positive one, and the effect's key stays
// empty.
TEST_F(StravikVistaObjectTest, LevelsWriteNothing) {
  StravikVistaObject effect(settings);
  EXPECT_FALSE(effect.SetSurroundLevel(-1));
  EXPECT_FALSE(effect.SetCenterLevel(20));
  EXPECT_TRUE(Values().empty());
}

// A key that cannot be opened gives false, unlike a missing value under an open key, which gives
// true. Both stored values are 1, so the false and 0 results in the first pass can't come from the
// data.
TEST_F(StravikVistaObjectTest, AKeyThatDoesNotOpenMakesEveryOperationDoNothing) {
  registry().SetValueAt(kMultiChannel, u"MultiChannelState", REG_DWORD, Dword(1));
  registry().SetValueAt(kAmbiora, Name(0), REG_DWORD, Dword(1));
  // The pass without rights must come first, while the keys still exist; the second pass needs the
  // rights back to delete them.
  for (bool administrator : {false, true}) {
    SCOPED_TRACE(administrator ? "key missing" : "no right to write under HKLM");
    if (administrator) {
      registry().SetUserIsAdministrator(true);
      HKEY parent = nullptr;
      ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Stravik Labs\\APO", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
      ASSERT_EQ(RegDeleteKeyW(parent, u"Ambiora"), ERROR_SUCCESS);
      ASSERT_EQ(RegDeleteKeyW(parent, u"MultiChannel"), ERROR_SUCCESS);
      RegCloseKey(parent);
    } else {
      registry().SetUserIsAdministrator(false);
    }
    StravikVistaObject effect(settings);
    EXPECT_FALSE(effect.IsAvailable());
    EXPECT_FALSE(effect.IsEffectEnabled());
    EXPECT_FALSE(effect.IsHeadphoneMode());
    EXPECT_FALSE(effect.IsLowvaneFrontEnable());
    EXPECT_EQ(effect.GetInputMode(), 0);
    EXPECT_FALSE(effect.EnableEffect());
    // A failed enable still writes the setting: it goes from 7 to 0, recording that the effect is
    // not on.
    EXPECT_EQ(settings.surroundOn, 0u);
    EXPECT_FALSE(effect.SetHeadphoneOn());
    EXPECT_EQ(settings.headPhoneOn, 0u);
    EXPECT_FALSE(effect.SetInputGain(-3));
    EXPECT_EQ(machine->DebugText(), u"") << "nothing was tried, nothing failed";
  }
}

TEST_F(StravikVistaObjectTest, TheSettingRecordsWhatWasReallyWritten) {
  StravikVistaObject effect(settings);
  // Armed after construction, so the count starts with EnableEffect's own open.
  FailOperation(2, ERROR_ACCESS_DENIED);  // the key opens, the write fails
  EXPECT_FALSE(effect.EnableEffect());
  EXPECT_EQ(settings.surroundOn, 0u);
  EXPECT_FALSE(registry().ValueAt(kAmbiora, Name(0)));
  EXPECT_EQ(machine->DebugText(), u"Failed to toggle enable state\n");

  machine->ClearDebugOutput();
  FailOperation(2, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(effect.SetHeadphoneOn()) << "the output write failed";
  EXPECT_EQ(settings.headPhoneOn, 0u);
  // The failed output write leaves value 4 out, and the other four are stored all the same. The
  // result and the setting follow the output write alone, so false does not mean that nothing
  // changed.
  EXPECT_EQ(Values().size(), 4u) << "the chain still ran";
  EXPECT_EQ(machine->DebugText(), u"");
}

TEST_F(StravikVistaObjectTest, InputModeFollowsTheMultichannelState) {
  StravikVistaObject effect(settings);
  EXPECT_EQ(effect.GetInputMode(), 0) << "no key";
  // Any nonzero DWORD selects mode 6; 0x100 guards against testing the low byte alone. Two bytes
  // are too short and count as 0, so here bad data means off, whereas the effect state falls back
  // to 1.
  const std::pair<std::vector<BYTE>, int> cases[] = {{Dword(0), 0}, {Dword(1), 6}, {Dword(0x100), 6}, {{1, 0}, 0}};
  for (const auto& [data, mode] : cases) {
    registry().SetValueAt(kMultiChannel, u"MultiChannelState", REG_DWORD, data);
    EXPECT_EQ(effect.GetInputMode(), mode);
  }
  registry().SetValueAt(kMultiChannel, u"MultiChannelState", REG_BINARY, Dword(1));
  EXPECT_EQ(effect.GetInputMode(), 0);
}

}  // namespace
