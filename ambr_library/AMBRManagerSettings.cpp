// The settings store: seventeen values under a key the host opened, in a fixed order.
#include <algorithm>
#include <array>
#include <bit>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/PoolTags.h"
#include "win/byteorder.h"
#include "win/registry.h"

namespace ambr {
namespace {

constexpr ULONG kStoredBytes = 4;

struct StoredSetting {
  const WCHAR* name;
  ULONG type;
  ULONG (*save)(AMBRManager& manager);
  void (*load)(AMBRManager& manager, ULONG value);
};

template <auto Get, auto Set>
constexpr StoredSetting Flag(const WCHAR* name) {
  return {name, REG_DWORD, [](AMBRManager& m) { return static_cast<ULONG>((m.*Get)()); },
          [](AMBRManager& m, ULONG value) { (m.*Set)(value != 0 ? 1 : 0); }};
}

template <auto Get, auto Set>
constexpr StoredSetting Float(const WCHAR* name) {
  return {name, REG_BINARY, [](AMBRManager& m) { return std::bit_cast<ULONG>((m.*Get)()); },
          [](AMBRManager& m, ULONG value) { (m.*Set)(std::bit_cast<float>(value)); }};
}

template <auto Get, auto Set>
constexpr StoredSetting Integer(const WCHAR* name) {
  return {name, REG_DWORD, [](AMBRManager& m) { return static_cast<ULONG>((m.*Get)()); },
          [](AMBRManager& m, ULONG value) { (m.*Set)(static_cast<LONG>(value)); }};
}

// SurroundLevel, DownmixGain and FilterSet are not kept.
using SettingsManager = AMBRManager;
const std::array kStored = {
    Flag<&SettingsManager::GetEnable, &SettingsManager::SetEnable>(u"Enable"),
    Flag<&SettingsManager::GetVantorEnable, &SettingsManager::SetVantorEnable>(u"VantorEnable"),
    Flag<&SettingsManager::GetLowvaneFrontEnable, &SettingsManager::SetLowvaneFrontEnable>(u"LowvaneFrontEnable"),
    Flag<&SettingsManager::GetLowvaneSubEnable, &SettingsManager::SetLowvaneSubEnable>(u"LowvaneSubEnable"),
    Flag<&SettingsManager::GetCrispelFrontEnable, &SettingsManager::SetCrispelFrontEnable>(u"CrispelFrontEnable"),
    Flag<&SettingsManager::GetCrispelCenterEnable, &SettingsManager::SetCrispelCenterEnable>(u"CrispelCenterEnable"),
    Float<&SettingsManager::GetVantorLevel, &SettingsManager::SetVantorLevel>(u"VantorLevel"),
    Float<&SettingsManager::GetLowvaneFrontLevel, &SettingsManager::SetLowvaneFrontLevel>(u"LowvaneFrontLevel"),
    Float<&SettingsManager::GetInputGain, &SettingsManager::SetInputGain>(u"InputGain"),
    Float<&SettingsManager::GetOutputGain, &SettingsManager::SetOutputGain>(u"OutputGain"),
    Float<&SettingsManager::GetLowvaneSubLevel, &SettingsManager::SetLowvaneSubLevel>(u"LowvaneSubLevel"),
    Float<&SettingsManager::GetCrispelFrontLevel, &SettingsManager::SetCrispelFrontLevel>(u"CrispelFrontLevel"),
    Float<&SettingsManager::GetCrispelCenterLevel, &SettingsManager::SetCrispelCenterLevel>(u"CrispelCenterLevel"),
    Integer<&SettingsManager::GetAMBRMode, &SettingsManager::SetAMBRMode>(u"AMBRMode"),
    Integer<&SettingsManager::GetLowvaneSize, &SettingsManager::SetLowvaneSize>(u"LowvaneSize"),
    Integer<&SettingsManager::GetLowvaneSubSize, &SettingsManager::SetLowvaneSubSize>(u"LowvaneSubSize"),
    Integer<&SettingsManager::GetOutputMode, &SettingsManager::SetOutputMode>(u"OutputMode"),
};

// Reads one value with the two-call size protocol. The answer is used only when the second
// call succeeded and returned a whole value of the expected type and length.
void LoadOne(AMBRManager& manager, HANDLE key, const StoredSetting& setting) {
  UNICODE_STRING name;
  RtlInitUnicodeString(&name, setting.name);
  ULONG size = 0;
  if (ZwQueryValueKey(key, &name, KeyValuePartialInformation, nullptr, 0, &size) != STATUS_BUFFER_TOO_SMALL) return;
  auto* buffer = static_cast<BYTE*>(ExAllocatePoolWithTag(PagedPool, size, kRegistryTag));
  if (buffer == nullptr) return;
  ULONG returned = 0;
  const NTSTATUS status = ZwQueryValueKey(key, &name, KeyValuePartialInformation, buffer, size, &returned);
  if (status == STATUS_SUCCESS) {
    const auto value = platform::ReadKeyValuePartial(buffer, std::min(returned, size));
    if (value && value->type == setting.type && value->dataLength == kStoredBytes) {
      setting.load(manager, platform::GetLittleEndian<ULONG>(value->data));
    }
  }
  ExFreePoolWithTag(buffer, kRegistryTag);
}

}  // namespace

// Write errors are not reported: the host has nowhere to send them.
NTSTATUS AMBRManager::SaveSettings(HANDLE key) {
  for (const StoredSetting& setting : kStored) {
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, setting.name);
    const ULONG value = setting.save(*this);
    BYTE bytes[kStoredBytes];
    platform::PutLittleEndian(bytes, value);
    ZwSetValueKey(key, &name, 0, setting.type, bytes, kStoredBytes);
  }
  return STATUS_SUCCESS;
}

// Every value goes through its setter, so one out of range is ignored like one of the wrong
// type or length.
NTSTATUS AMBRManager::LoadSettings(HANDLE key) {
  for (const StoredSetting& setting : kStored) LoadOne(*this, key, setting);
  return STATUS_SUCCESS;
}

}  // namespace ambr
