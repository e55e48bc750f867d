// The machine's winmm mixer devices: each has destination lines with controls over shared
// AudioControls, handles programs open on it, and the change messages posted to their windows.
// Test controls add and remove devices and make the next call of a mixer function fail.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioControl.h"
#include "platform/machine/Machine.h"
#include "win/mmsystem.h"

namespace platform {

class MixerDevices : public Machine::Component {
 public:
  struct Control {
    DWORD id;
    DWORD type;  // MIXERCONTROL_CONTROLTYPE_*
    std::shared_ptr<AudioControl> control;
    std::u16string name;
  };
  struct Line {
    DWORD lineId;
    DWORD componentType;  // MIXERLINE_COMPONENTTYPE_*
    std::u16string name;
    std::vector<Control> controls;  // in the order the line reports them
  };
  struct Device {
    std::u16string name;
    std::vector<Line> destinations;  // by destination index
  };

  // Test controls.
  // Adds a device after those present (its id is its position); the result names it for Remove.
  int Add(Device device);
  // The device leaves the list; handles still open on it answer MMSYSERR_NODRIVER.
  void Remove(int token);
  // The next call of that function (by its name, "mixerGetLineInfoW") fails with the result.
  void FailNext(std::string_view function, MMRESULT result);
  int OpenHandles(int token) const;

  // The work of the mixer functions, which check their structures first.
  MMRESULT TakeFailure(std::string_view function);
  UINT Count() const;
  MMRESULT Capabilities(UINT id, MIXERCAPSW& caps) const;
  MMRESULT Open(UINT id, HWND window, HMIXER& handle);
  MMRESULT Close(HMIXER handle);
  // The device an object names: a handle (MIXER_OBJECTF_HANDLE in flags) or a device id.
  MMRESULT Resolve(HMIXEROBJ object, DWORD flags, std::shared_ptr<const Device>& device) const;

 private:
  struct Entry {
    int token;
    std::shared_ptr<const Device> device;
    bool removed = false;
  };
  struct OpenHandle {
    std::shared_ptr<Entry> entry;
    HWND window;
  };
  struct State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> present;
    std::map<ULONG_PTR, OpenHandle> handles;
    ULONG_PTR nextHandle = 0x3000;
    std::map<std::string, MMRESULT, std::less<>> failures;
  };
  static void Changed(const std::shared_ptr<State>& state, const Entry* entry, DWORD controlId);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  int nextToken_ = 1;
};

}  // namespace platform
