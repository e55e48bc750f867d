// The control program's settings as anyone may have left them in the registry: any type, any
// length, any bytes under each stored name. Loading must take a number only from a 4-byte
// REG_DWORD and a text only from a string value, cut at its first zero and within the path
// buffer; whatever was loaded must save and load back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/registry/Registry.h"
#include "speaker/device/QuenbyRegManager.h"
#include "win/errors.h"
#include "win/registry.h"

namespace {

constexpr char16_t kKeyPath[] = u"HKCU\\Software\\Tellvarn\\Sonavel";

struct Stored {
  const char16_t* name;
  DWORD QuenbyRegManager::*number;
  std::u16string QuenbyRegManager::*text;
};

const Stored kStored[] = {
    {u"MusicApp", &QuenbyRegManager::musicApp, nullptr},
    {u"MusicAppName", nullptr, &QuenbyRegManager::musicAppName},
    {u"VideoApp", &QuenbyRegManager::videoApp, nullptr},
    {u"VideoAppName", nullptr, &QuenbyRegManager::videoAppName},
    {u"mPhotoApp", &QuenbyRegManager::photoApp, nullptr},
    {u"mPhotoAppName", nullptr, &QuenbyRegManager::photoAppName},
    {u"SurrounOn", &QuenbyRegManager::surroundOn, nullptr},
    {u"HeadPhoneOn", &QuenbyRegManager::headPhoneOn, nullptr},
    {u"mDisplayAllowed", &QuenbyRegManager::displayAllowed, nullptr},
    {u"mToolTipsOn", &QuenbyRegManager::toolTipsOn, nullptr},
};

bool Serialize(QuenbyRegManager& settings, bool save) {
  settings.SetRoot(HKEY_CURRENT_USER);
  settings.SetKeyPath(u"Software\\Tellvarn\\Sonavel");
  return settings.CreateAndSerialize(save);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& machine = fuzz::FuzzMachine();
  auto& registry = machine->Get<platform::Registry>();
  fuzz::FuzzInput input(data, size);

  HKEY key = nullptr;
  fuzz::Check(registry.OpenSystemKey(kKeyPath, true, &key) == ERROR_SUCCESS, "the settings key cannot be made");
  std::vector<std::vector<BYTE>> values;
  std::vector<DWORD> types;
  for (const Stored& stored : kStored) {
    const DWORD type = input.Flag() ? REG_SZ + input.Pick(2) * (REG_DWORD - REG_SZ) : input.Pick(12);
    // Long values now and then, so the buffer's limit is crossed.
    std::vector<BYTE> value = input.BlockCopy();
    if (input.Pick(8) == 0) value.resize(4000 + input.Word16() % 300, static_cast<BYTE>(input.Byte() | 1));
    fuzz::Check(registry.SetValue(key, stored.name, type, value) == ERROR_SUCCESS, "a setting cannot be stored");
    values.push_back(std::move(value));
    types.push_back(type);
  }
  registry.CloseKey(key);

  QuenbyRegManager loaded;
  fuzz::Check(Serialize(loaded, false), "the settings key did not open");
  const QuenbyRegManager defaults;
  for (std::size_t i = 0; i < std::size(kStored); ++i) {
    const Stored& stored = kStored[i];
    const auto& value = values[i];
    if (stored.number != nullptr) {
      const DWORD expected =
          types[i] == REG_DWORD && value.size() == 4 ? fuzz::FuzzInput(value).Word32() : defaults.*stored.number;
      fuzz::Check(loaded.*stored.number == expected, "a number was loaded from something other than a 4-byte REG_DWORD");
      continue;
    }
    const std::u16string& text = loaded.*stored.text;
    fuzz::Check(text.size() < QuenbyRegManager::kPathBufferLength, "a text longer than its buffer was loaded");
    fuzz::Check(text.find(u'\0') == std::u16string::npos, "a loaded text holds a zero");
    const bool isString = types[i] == REG_SZ || types[i] == REG_EXPAND_SZ;
    if (!isString || value.size() > QuenbyRegManager::kPathBufferLength * 2) {
      fuzz::Check(text.empty(), "a text was loaded from a value that does not fit or is not a string");
      continue;
    }
    for (std::size_t unit = 0; unit < text.size(); ++unit)
      fuzz::Check(2 * unit + 1 < value.size() && text[unit] == static_cast<char16_t>(value[2 * unit] | (value[2 * unit + 1] << 8)),
                  "a loaded text is not the start of the stored one");
  }

  fuzz::Check(Serialize(loaded, true), "the settings key did not open for saving");
  QuenbyRegManager again;
  fuzz::Check(Serialize(again, false), "the settings key did not open again");
  for (const Stored& stored : kStored) {
    if (stored.number != nullptr)
      fuzz::Check(again.*stored.number == loaded.*stored.number, "a number changed on its way through the registry");
    else
      fuzz::Check(again.*stored.text == loaded.*stored.text, "a text changed on its way through the registry");
  }
  // Each input starts with no settings key: one that made values the last one deleted would look
  // to the fuzzer like a leak, and be run again to find it.
  HKEY parent = nullptr;
  fuzz::Check(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tellvarn", 0, KEY_ALL_ACCESS, &parent) == ERROR_SUCCESS,
              "the settings key's parent cannot be opened");
  fuzz::Check(RegDeleteKeyW(parent, u"Sonavel") == ERROR_SUCCESS, "the settings key cannot be deleted");
  RegCloseKey(parent);
  return 0;
}
