// The effect's saved settings are registry values that anyone with the rights may have
// rewritten. Each value is present or not, of any type and length, and another writer may
// replace values between the two calls of the size protocol. Loading must keep every setting in
// range, free its buffers, and, when nothing changed under it, take exactly the values of the
// right type and length that are in range.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/AmbrExports.h"
#include "ambr_library/PoolTags.h"
#include "fuzz/common/AmbrChecks.h"
#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/ntkernel/KernelRegistry.h"
#include "platform/ntkernel/PoolTracker.h"
#include "platform/registry/Registry.h"
#include "win/errors.h"

namespace {

constexpr char16_t kParentPath[] = u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ambr4";
constexpr char16_t kKeyName[] = u"Parameters";
constexpr char16_t kKeyPath[] = u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ambr4\\Parameters";
constexpr std::size_t kStored = 17;  // the settings of kAmbrSettings that have a registry value

struct StoredValue {
  bool present;
  DWORD type;
  std::vector<BYTE> data;
};

// Mostly the expected type and four bytes, sometimes anything.
StoredValue TakeValue(fuzz::FuzzInput& input, const fuzz::AmbrSetting& setting) {
  const BYTE shape = input.Byte();
  StoredValue value{(shape & 0x80) == 0, setting.RegistryType(), {}};
  if (shape & 0x01) value.type = (shape & 0x02) ? REG_DWORD + REG_BINARY - setting.RegistryType() : input.Word32();
  const auto bytes = input.Bytes((shape & 0x04) ? input.Byte() % 9 : 4);
  value.data.assign(bytes.begin(), bytes.end());
  return value;
}

void Store(platform::Registry& registry, HKEY key, const fuzz::AmbrSetting& setting, const StoredValue& value) {
  if (value.present)
    fuzz::Check(registry.SetValue(key, setting.name, value.type, value.data) == ERROR_SUCCESS, "a setting cannot be stored");
  else
    registry.DeleteValue(key, setting.name);
}

// What loading must leave in a setting: the stored value when it is whole and in range.
std::optional<double> Taken(const fuzz::AmbrSetting& setting, const StoredValue& value) {
  if (!value.present || value.type != setting.RegistryType() || value.data.size() != 4) return std::nullopt;
  const std::uint32_t bits = fuzz::FuzzInput(value.data).Word32();
  double taken = static_cast<double>(static_cast<std::int32_t>(bits));
  if (setting.kind == fuzz::AmbrSetting::Flag) taken = bits != 0 ? 1 : 0;
  if (setting.kind == fuzz::AmbrSetting::Level) taken = std::bit_cast<float>(bits);
  return setting.InRange(taken) ? std::optional<double>(taken) : std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 10) return 0;
  auto& machine = fuzz::FuzzMachine();
  auto& registry = machine->Get<platform::Registry>();
  auto& pool = machine->Get<platform::PoolTracker>();
  static HKEY parent = [&registry] {
    // The driver's key lives under HKEY_LOCAL_MACHINE, which only an administrator may delete
    // from; the driver itself runs as the system.
    registry.SetUserIsAdministrator(true);
    HKEY opened = nullptr;
    fuzz::Check(registry.OpenSystemKey(kParentPath, true, &opened) == ERROR_SUCCESS, "the service key cannot be opened");
    return opened;
  }();
  HKEY key = nullptr;
  fuzz::Check(registry.OpenSystemKey(kKeyPath, true, &key) == ERROR_SUCCESS, "the settings key cannot be made");

  fuzz::FuzzInput input(data, size);
  std::vector<StoredValue> stored;
  for (std::size_t i = 0; i < kStored; ++i) {
    stored.push_back(TakeValue(input, fuzz::kAmbrSettings[i]));
    Store(registry, key, fuzz::kAmbrSettings[i], stored.back());
  }
  // What other writers do while the values are read: before some queries, one value changes.
  bool rewritten = false;
  machine->Get<platform::KernelRegistry>().OnQuery([&](size_t) {
    if (input.Empty() || input.Byte() % 4 != 0) return;
    const fuzz::AmbrSetting& setting = fuzz::kAmbrSettings[input.Pick(kStored)];
    Store(registry, key, setting, TakeValue(input, setting));
    rewritten = true;
  });

  ambr::AMBRManager* manager = CreateAMBRManager();
  fuzz::Check(manager != nullptr, "no effect manager");
  std::vector<double> defaults;
  for (const auto& setting : fuzz::kAmbrSettings) defaults.push_back(setting.get(*manager));
  fuzz::Check(manager->LoadSettings(key) == STATUS_SUCCESS, "loading the settings fails");
  machine->Get<platform::KernelRegistry>().OnQuery(nullptr);
  fuzz::Check(pool.LiveCount(ambr::kRegistryTag) == 0, "loading the settings left its buffers behind");
  fuzz::CheckManagerSettings(*manager);
  if (!rewritten) {
    for (std::size_t i = 0; i < kStored; ++i) {
      const auto& setting = fuzz::kAmbrSettings[i];
      fuzz::Check(setting.get(*manager) == Taken(setting, stored[i]).value_or(defaults[i]),
                  "loading took a value it should not, or left one it should take");
    }
  }
  manager->Release();
  fuzz::Check(pool.LiveCount() == 0, "the effect library left pool blocks behind");
  // Each input starts from no settings key: one that made values the last one deleted would
  // look to the fuzzer like a leak, and be run again to find it. One change drops them all.
  registry.CloseKey(key);
  fuzz::Check(registry.DeleteKey(parent, kKeyName) == ERROR_SUCCESS, "the settings key cannot be deleted");
  return 0;
}
