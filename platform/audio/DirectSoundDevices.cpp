/*
 * Keeps the list of devices that the machine reports and answers lookups by GUID under one mutex.
 * List order carries meaning: the first device added answers for a null or all-zero GUID. Results
 * are copies, so callers hold nothing that a later change could invalidate.
 */
#include "platform/audio/DirectSoundDevices.h"

namespace platform {

void DirectSoundDevices::AddDevice(const GUID& guid, std::u16string description, std::u16string module) {
  // Duplicate GUIDs are not rejected; lookups and updates scan from the front, so the earliest
  // entry wins.
  std::lock_guard<std::mutex> lock(mutex_);
  devices_.push_back(Device{guid, std::move(description), std::move(module), DSSPEAKER_STEREO});
}

std::optional<DWORD> DirectSoundDevices::SpeakerConfig(const GUID& guid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : devices_)
    if (IsEqualGUID(d.guid, guid)) return d.speakerConfig;
  return std::nullopt;
}

std::vector<DirectSoundDevices::Device> DirectSoundDevices::Devices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return devices_;
}

std::optional<GUID> DirectSoundDevices::Resolve(const GUID* guid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (devices_.empty()) return std::nullopt;
  // With devices A then B, a null pointer gives A.
  if (guid == nullptr || IsEqualGUID(*guid, GUID_NULL)) return devices_.front().guid;
  for (const auto& d : devices_)
    if (IsEqualGUID(d.guid, *guid)) return d.guid;
  return std::nullopt;
}

bool DirectSoundDevices::SetSpeakerConfig(const GUID& guid, DWORD config) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& d : devices_) {
    if (IsEqualGUID(d.guid, guid)) {
      d.speakerConfig = config;
      return true;
    }
  }
  // An unknown GUID changes nothing.
  return false;
}

}  // namespace platform
