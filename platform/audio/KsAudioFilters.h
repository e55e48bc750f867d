// The machine's Kernel Streaming audio filters: device interfaces of the audio category in the
// device tree, opened by CreateFileW, whose requests go to the host audio driver behind each.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/audio/HostAudioDriver.h"
#include "platform/machine/Machine.h"
#include "win/setupapi.h"

namespace platform {

class KsAudioFilters : public Machine::Component {
 public:
  static constexpr std::u16string_view kSpeakerInstanceId = u"USB\\VID_1B5A&PID_0A0F&MI_00\\7&2A1F3C5&0&0000";
  static constexpr std::u16string_view kSpeakerFilterPath =
      u"\\\\?\\usb#vid_1b5a&pid_0a0f&mi_00#7&2a1f3c5&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global";

  explicit KsAudioFilters(Machine& machine);
  // The machine is going: every driver is cut off from its device.
  ~KsAudioFilters() override;

  // Test controls.
  // The speaker's audio function with its filter, served by `driver`; a null driver plugs nothing.
  std::shared_ptr<HostAudioDriver> PlugSpeaker(std::shared_ptr<HostAudioDriver> driver);
  void UnplugSpeaker();
  // Another audio filter on an existing node.
  void Add(DEVINST node, std::u16string path, std::shared_ptr<HostAudioDriver> driver);
  // Takes the interface away; handles still open refuse further requests.
  void Remove(std::u16string_view path);

 private:
  struct Drivers {
    std::mutex mutex;
    std::map<std::u16string, std::shared_ptr<HostAudioDriver>> byPath;  // by the tree's spelling
  };

  Machine& machine_;
  std::shared_ptr<Drivers> drivers_ = std::make_shared<Drivers>();
  DEVINST speakerNode_ = 0;
};

}  // namespace platform
