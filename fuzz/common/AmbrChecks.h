// The effect manager's settings with their ranges, for targets that drive the manager with
// outside data: whatever arrives, every setting must stay inside its range.
#pragma once

#include <cmath>

#include "ambr_library/AMBRManager.h"
#include "fuzz/common/FuzzCheck.h"
#include "win/registry.h"

namespace fuzz {

// One row describes one setting: how it is stored, which values are legal and how to read it back.
// All kinds are compared as double, which holds each 32-bit integer and each float exactly, so
// callers can test values with ==.
struct AmbrSetting {
  enum Kind { Flag, Level, Integer };
  const char16_t* name;  // its registry value; null for the settings that are not stored
  Kind kind;
  LONG max;  // flags and integers: 0 to max
  double (*get)(ambr::AMBRManager& manager);

  // A level is stored as the four raw bytes of a float, hence binary. The settings fuzzer derives
  // the wrong type as REG_DWORD + REG_BINARY minus this result, which works only while these two
  // types are the sole results.
  DWORD RegistryType() const { return kind == Level ? REG_BINARY : REG_DWORD; }
  bool InRange(double value) const {
    if (kind == Level) return value >= 0 && value <= 1;  // false for NaN
    // The floor test rejects fractions: with a max of 3, 3 passes while 2.5, 4 and -1 fail. Levels
    // never get here, so their max of 0 in the table has no effect.
    return value >= 0 && value <= max && value == std::floor(value);
  }
};

// The getter is a template argument, so each instantiation is a plain function that fits the get
// pointer, whatever numeric type the getter returns.
template <auto Get>
double ReadSetting(ambr::AMBRManager& manager) {
  return static_cast<double>((manager.*Get)());
}

using ambr::AMBRManager;
// Order matters: the settings fuzzer indexes the first 17 rows as the stored ones, so rows with a
// null name must stay last, and a new stored setting also needs kStored raised.
inline const AmbrSetting kAmbrSettings[] = {
    {u"Enable", AmbrSetting::Flag, 1, ReadSetting<&AMBRManager::GetEnable>},
    {u"VantorEnable", AmbrSetting::Flag, 1, ReadSetting<&AMBRManager::GetVantorEnable>},
    {u"LowvaneFrontEnable", AmbrSetting::Flag, 1, ReadSetting<&AMBRManager::GetLowvaneFrontEnable>},
    {u"LowvaneSubEnable", AmbrSetting::Flag, 1, ReadSetting<&AMBRManager::GetLowvaneSubEnable>},
    {u"CrispelFrontEnable", AmbrSetting::Flag, 1, ReadSetting<&AMBRManager::GetCrispelFrontEnable>},
    {u"CrispelCenterEnable", AmbrSetting::Flag, 1, ReadSetting<&AMBRManager::GetCrispelCenterEnable>},
    {u"VantorLevel", AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetVantorLevel>},
    {u"LowvaneFrontLevel", AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetLowvaneFrontLevel>},
    {u"InputGain", AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetInputGain>},
    {u"OutputGain", AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetOutputGain>},
    {u"LowvaneSubLevel", AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetLowvaneSubLevel>},
    {u"CrispelFrontLevel", AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetCrispelFrontLevel>},
    {u"CrispelCenterLevel", AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetCrispelCenterLevel>},
    {u"AMBRMode", AmbrSetting::Integer, ambr::kMaxAMBRMode, ReadSetting<&AMBRManager::GetAMBRMode>},
    {u"LowvaneSize", AmbrSetting::Integer, ambr::kMaxLowvaneSize, ReadSetting<&AMBRManager::GetLowvaneSize>},
    {u"LowvaneSubSize", AmbrSetting::Integer, ambr::kMaxLowvaneSubSize, ReadSetting<&AMBRManager::GetLowvaneSubSize>},
    {u"OutputMode", AmbrSetting::Integer, ambr::kOutputModeCount - 1, ReadSetting<&AMBRManager::GetOutputMode>},
    {nullptr, AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetSurroundLevel>},
    {nullptr, AmbrSetting::Level, 0, ReadSetting<&AMBRManager::GetDownmixGain>},
    {nullptr, AmbrSetting::Integer, 3, ReadSetting<&AMBRManager::GetFilterSet>},
};

// Every setting in range, and the manager's mutex free again.
inline void CheckManagerSettings(AMBRManager& manager) {
  for (const AmbrSetting& setting : kAmbrSettings)
    Check(setting.InRange(setting.get(manager)), "an effect setting is out of its range");
  // Read after the loop, so a getter that kept the mutex is caught too.
  Check(manager.ReadMutexState() == 1, "the effect manager's mutex is still held");
}

}  // namespace fuzz
