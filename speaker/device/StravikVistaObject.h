// The effect from Vista on: its processing object reads REG_DWORD values under a fixed HKLM key,
// one per parameter, which this object writes and reads.
#pragma once

#include <optional>
#include <string>

#include "speaker/device/StravikComObject.h"
#include "win/guid.h"
#include "win/registry.h"

// The property key shared by the effect's values: {548FF929-057B-46F1-8FB8-5019BF2ED146}.
inline constexpr GUID kAmbrApoPropertyKey{0x548FF929, 0x057B, 0x46F1, {0x8F, 0xB8, 0x50, 0x19, 0xBF, 0x2E, 0xD1, 0x46}};

// The parameter numbers of the effect's values.
enum class AmbrApoProperty : int {
  Enable = 0,
  InputGain = 1,
  Headphone = 4,
  LowvaneFrontLevel = 5,
  LowvaneSize = 6,
  LowvaneFrontEnable = 16,
};

// "{<property key in lower case>},<number>".
std::u16string MakeApoValueName(const GUID& propertyKey, int number);

class StravikVistaObject : public StravikComObject {
 public:
  static constexpr const char16_t* kKeyPath = u"Software\\Stravik Labs\\APO\\Ambiora";
  static constexpr const char16_t* kMultiChannelKeyPath = u"SOFTWARE\\Stravik Labs\\APO\\MultiChannel";
  static constexpr REGSAM kAccess = KEY_QUERY_VALUE | KEY_SET_VALUE;

  explicit StravikVistaObject(QuenbyRegManager& settings = g_RegManager);

  bool IsAvailable() override;
  bool IsEffectEnabled() override;
  bool IsHeadphoneMode() override;
  bool EnableEffect() override;
  bool DisableEffect() override;
  bool SetHeadphoneOn() override;
  bool SetHeadphoneOff() override;
  // The processing object takes no levels: these only read the effect state.
  bool SetCenterLevel(SHORT level) override;
  bool SetSurroundLevel(SHORT level) override;
  // 6 (multichannel) while the processing object reports multichannel input, else 0.
  int GetInputMode() override;
  bool IsLowvaneFrontEnable() override;
  bool SetLowvaneFrontEnable(bool enable) override;
  bool SetLowvaneSize(int size) override;
  bool SetInputGain(int decibels) override;
  bool SetLowvaneFrontLevel(int percent) override;

 private:
  // A read starts from 1: a value that is missing or not a REG_DWORD reads as 1. False when the
  // key does not open.
  bool ReadFlag(AmbrApoProperty property);
  // Whether the value was written; nothing when the key did not open.
  std::optional<bool> Write(AmbrApoProperty property, DWORD value);
  bool WriteSetting(AmbrApoProperty property, DWORD value);
  bool WriteHeadphone(bool on);
};
