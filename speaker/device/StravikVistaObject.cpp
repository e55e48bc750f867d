/*
 * Controls the effect through REG_DWORD values under HKLM, each named from a property GUID and a
 * number. Every operation opens its key through ApoKey and closes it on return, so no handle is
 * held between calls. The setters reach the registry through WriteSetting or WriteHeadphone, and
 * the effect and headphone switches also record their outcome in the shared settings object. A
 * headphone switch then runs the base class's chain, whose setters lead back into this class.
 */
#include "speaker/device/StravikVistaObject.h"

#include <optional>

#include "win/debug.h"
#include "win/errors.h"
#include "win/format.h"
#include "win/rpc.h"

std::u16string MakeApoValueName(const GUID& propertyKey, int number) {
  RPC_WSTR text = nullptr;
  if (UuidToStringW(&propertyKey, &text) != RPC_S_OK) return {};
  // For Headphone this gives "{548ff929-057b-46f1-8fb8-5019bf2ed146},4". The RPC string is freed
  // only after its text has been copied into the name.
  std::u16string name = platform::FormatChecked(u"{%s},%d", static_cast<const WCHAR*>(text), number);
  RpcStringFreeW(&text);
  return name;
}

namespace {

// One key of the effect, open for the length of one operation.
class ApoKey {
 public:
  explicit ApoKey(const char16_t* path) {
    // Null marks a key that did not open, for IsOpen and the destructor alike.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, StravikVistaObject::kAccess, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~ApoKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  // A copy would close the same handle a second time.
  ApoKey(const ApoKey&) = delete;
  ApoKey& operator=(const ApoKey&) = delete;

  bool IsOpen() const { return key_ != nullptr; }

  std::optional<DWORD> Read(std::u16string_view name) const { return RegManager::ReadDwordValue(key_, name); }
  bool Write(std::u16string_view name, DWORD value) const { return RegManager::WriteDwordValue(key_, name, value); }

 private:
  HKEY key_ = nullptr;
};

std::u16string ValueName(AmbrApoProperty property) {
  return MakeApoValueName(kAmbrApoPropertyKey, static_cast<int>(property));
}

void TraceProcessState(bool enabled) {
  OutputDebugStringW(enabled ? u"Process is enabled\n" : u"Process is disabled\n");
}

}  // namespace

StravikVistaObject::StravikVistaObject(QuenbyRegManager& settings) : StravikComObject(settings) {}

// The key is opened with kAccess, so one that exists but refuses the right to set values counts as
// unavailable too.
bool StravikVistaObject::IsAvailable() { return ApoKey(kKeyPath).IsOpen(); }

bool StravikVistaObject::ReadFlag(AmbrApoProperty property) {
  ApoKey key(kKeyPath);
  if (!key.IsOpen()) return false;
  DWORD value = 1;
  // Any nonzero value counts as true. The trace appears only for a value really read, not for the
  // default of 1.
  if (auto stored = key.Read(ValueName(property))) {
    value = *stored;
    TraceProcessState(value != 0);
  }
  return value != 0;
}

std::optional<bool> StravikVistaObject::Write(AmbrApoProperty property, DWORD value) {
  ApoKey key(kKeyPath);
  if (!key.IsOpen()) return std::nullopt;
  return key.Write(ValueName(property), value);
}

bool StravikVistaObject::WriteSetting(AmbrApoProperty property, DWORD value) {
  const auto written = Write(property, value);
  // An empty optional does not equal false, so the message appears only when the key opened but
  // the write failed; a key that did not open gives false silently.
  if (written == false) OutputDebugStringW(u"Failed to toggle enable state\n");
  return written.value_or(false);
}

bool StravikVistaObject::WriteHeadphone(bool on) {
  const bool written = Write(AmbrApoProperty::Headphone, on ? 1 : 0).value_or(false);
  if (written) TraceProcessState(on);
  return written;
}

bool StravikVistaObject::IsEffectEnabled() { return ReadFlag(AmbrApoProperty::Enable); }
bool StravikVistaObject::IsHeadphoneMode() { return ReadFlag(AmbrApoProperty::Headphone); }
bool StravikVistaObject::IsLowvaneFrontEnable() { return ReadFlag(AmbrApoProperty::LowvaneFrontEnable); }

bool StravikVistaObject::EnableEffect() {
  // Cleared first and set again only after the write, so a failed enable leaves the settings
  // saying off.
  Settings().surroundOn = 0;
  const bool written = WriteSetting(AmbrApoProperty::Enable, 1);
  if (written) Settings().surroundOn = 1;
  return written;
}

bool StravikVistaObject::DisableEffect() {
  Settings().surroundOn = 0;
  return WriteSetting(AmbrApoProperty::Enable, 0);
}

bool StravikVistaObject::SetHeadphoneOn() {
  Settings().headPhoneOn = 0;
  const bool written = WriteHeadphone(true);
  if (written) Settings().headPhoneOn = 1;
  // The chain stands left of && and so runs even when the switch itself failed; headPhoneOn
  // follows the switch alone.
  return RunHeadphoneChain() && written;
}

bool StravikVistaObject::SetHeadphoneOff() {
  // Stays 0 even if the write below fails.
  Settings().headPhoneOn = 0;
  const bool written = WriteHeadphone(false);
  return RunSpeakerChain() && written;
}

bool StravikVistaObject::SetCenterLevel(SHORT) {
  // The value read is dropped; what remains is its debug trace, and the caller gets false in every
  // case.
  ReadFlag(AmbrApoProperty::Enable);
  return false;
}

bool StravikVistaObject::SetSurroundLevel(SHORT) {
  ReadFlag(AmbrApoProperty::Enable);
  return false;
}

int StravikVistaObject::GetInputMode() {
  constexpr int kStereo = 0;
  constexpr int kMultichannel = 6;
  ApoKey key(kMultiChannelKeyPath);
  if (!key.IsOpen()) return kStereo;
  // A missing value counts as 0 here, unlike in ReadFlag, and so means stereo.
  return key.Read(u"MultiChannelState").value_or(0) != 0 ? kMultichannel : kStereo;
}

bool StravikVistaObject::SetLowvaneFrontEnable(bool enable) {
  return WriteSetting(AmbrApoProperty::LowvaneFrontEnable, enable ? 1 : 0);
}
bool StravikVistaObject::SetLowvaneSize(int size) {
  return WriteSetting(AmbrApoProperty::LowvaneSize, static_cast<DWORD>(size));
}
bool StravikVistaObject::SetInputGain(int decibels) {
  // A negative gain is stored as its two's complement: -6 becomes 0xFFFFFFFA.
  return WriteSetting(AmbrApoProperty::InputGain, static_cast<DWORD>(decibels));
}
bool StravikVistaObject::SetLowvaneFrontLevel(int percent) {
  return WriteSetting(AmbrApoProperty::LowvaneFrontLevel, static_cast<DWORD>(percent));
}
