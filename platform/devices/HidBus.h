// The machine's HID collections: plugged and unplugged by tests (see SimulatedPod), listed as
// device interfaces of the HID class in the device tree, opened by CreateFileW through the device
// namespace, and served to the HID functions.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/HidInterface.h"
#include "platform/machine/Machine.h"
#include "win/setupapi.h"

namespace platform {

class DeviceTree;
class SimulatedPod;
struct SimulatedPodOptions;

class HidBus : public Machine::Component {
 public:
  static const GUID kHidGuid;

  explicit HidBus(Machine& machine);
  ~HidBus() override;

  // Test controls.
  // A pod (or, with other ids, a foreign HID device) that is not plugged in yet; it lives as long
  // as the machine.
  SimulatedPod& AddPod(const SimulatedPodOptions& options);
  SimulatedPod& AddPod();
  // Adds the collection's interface to the device node and announces its arrival.
  // `prepare` sets the collection up before anyone can see it.
  std::shared_ptr<HidInterface> Plug(DEVINST node, std::u16string path, const HidDescription& description,
                                     const std::function<void(HidInterface&)>& prepare = {});
  // Disconnects it (pending reads fail), removes the interface and announces the removal.
  void Unplug(const std::shared_ptr<HidInterface>& device);

  std::shared_ptr<HidInterface> Find(std::u16string_view path) const;
  DeviceTree& Tree();

  // Preparsed data: a block per successful HidD_GetPreparsedData, until it is freed.
  PHIDP_PREPARSED_DATA NewPreparsedData(const HidDescription& description);
  bool FreePreparsedData(PHIDP_PREPARSED_DATA data);
  std::optional<HidDescription> PreparsedDescription(PHIDP_PREPARSED_DATA data) const;
  std::size_t LivePreparsedData() const;

 private:
  // Shared with the device-namespace opener, which may outlive this component.
  struct Plugged {
    std::mutex mutex;
    std::vector<std::shared_ptr<HidInterface>> devices;
    std::shared_ptr<HidInterface> Find(std::u16string_view path);
  };

  Machine& machine_;
  std::shared_ptr<Plugged> plugged_ = std::make_shared<Plugged>();
  mutable std::mutex mutex_;
  std::map<PHIDP_PREPARSED_DATA, std::unique_ptr<HidDescription>> preparsed_;
  std::deque<std::unique_ptr<SimulatedPod>> pods_;
  int nextPod_ = 1;
};

}  // namespace platform
