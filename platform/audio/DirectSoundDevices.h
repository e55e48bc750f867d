// The machine's DirectSound playback devices and their speaker configurations.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/dsound.h"

namespace platform {

class DirectSoundDevices : public Machine::Component {
 public:
  struct Device {
    GUID guid;
    std::u16string description;
    std::u16string module;
    DWORD speakerConfig = DSSPEAKER_STEREO;
  };

  // Test controls.
  void AddDevice(const GUID& guid, std::u16string description, std::u16string module = u"");
  std::optional<DWORD> SpeakerConfig(const GUID& guid) const;
  // A snapshot: later changes to the list or to a speaker configuration do not show in it.
  std::vector<Device> Devices() const;
  // Stays armed until taken; a second call before that replaces the result, and S_OK disarms it.
  void FailNextEnumerate(HRESULT result) { enumerateFailure_.store(result); }
  void FailNextCreate(HRESULT result) { createFailure_.store(result); }
  int ObjectsCreated() const { return created_.load(); }
  int ObjectsAlive() const { return alive_.load(); }

  // Used by the DirectSound functions.
  HRESULT TakeEnumerateFailure() { return enumerateFailure_.exchange(S_OK); }
  // The exchange reads and clears in one step, so two concurrent takers cannot both get the same
  // failure.
  HRESULT TakeCreateFailure() { return createFailure_.exchange(S_OK); }
  // The device a create names: null for the primary (first) device.
  std::optional<GUID> Resolve(const GUID* guid) const;
  bool SetSpeakerConfig(const GUID& guid, DWORD config);
  // Pair with one NoteDestroyed: two creations and one destruction leave created_ at 2 and alive_
  // at 1.
  void NoteCreated() {
    created_.fetch_add(1);
    alive_.fetch_add(1);
  }
  void NoteDestroyed() { alive_.fetch_sub(1); }

 private:
  // Guards devices_ only; the atomics below are used without it.
  mutable std::mutex mutex_;
  std::vector<Device> devices_;
  std::atomic<HRESULT> enumerateFailure_{S_OK};
  std::atomic<HRESULT> createFailure_{S_OK};
  std::atomic<int> created_{0};
  std::atomic<int> alive_{0};
};

}  // namespace platform
