/*
 * Connects device interface paths to host audio drivers, so that opening a path yields a KsFilter
 * handle. An open needs both an interface in the device tree and a driver in the path map, and the
 * two are changed in an order that keeps a half-registered filter from opening. The map sits
 * behind a shared pointer that the opener holds only weakly.
 */
#include "platform/audio/KsAudioFilters.h"

#include "platform/audio/KsFilter.h"
#include "platform/devices/DeviceTree.h"
#include "platform/files/DeviceNamespace.h"
#include "platform/kernel/Kernel.h"
#include "platform/ntkernel/PoolTracker.h"
#include "win/errors.h"
#include "win/ksmedia.h"

namespace platform {

namespace {
// {4D36E96C-E325-11CE-BFC1-08002BE10318}, sound, video and game controllers.
constexpr GUID kMediaClass{0x4D36E96C, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
}  // namespace

KsAudioFilters::KsAudioFilters(Machine& machine) : machine_(machine) {
  // Made first, the pool outlives what stands behind the drivers.
  machine.Get<PoolTracker>();
  // The opener finds no filter once this component has gone.
  machine.Get<DeviceNamespace>().AddOpener(
      [weak = std::weak_ptr<Drivers>(drivers_), &machine](std::u16string_view path, DWORD, DWORD, DWORD,
                                                          DWORD& error) -> std::shared_ptr<KernelObject> {
        const auto found = machine.Get<DeviceTree>().FindInterface(path);
        const auto drivers = weak.lock();
        std::shared_ptr<HostAudioDriver> driver;
        if (found && drivers) {
          std::lock_guard<std::mutex> lock(drivers->mutex);
          // Looked up by the tree's own spelling of the path, not the caller's, because the map is
          // keyed that way.
          auto it = drivers->byPath.find(found->path);
          if (it != drivers->byPath.end()) driver = it->second;
        }
        if (!driver) {
          error = ERROR_FILE_NOT_FOUND;
          return nullptr;
        }
        // The handle shares the driver, so it outlives an unplug; its requests then end with
        // STATUS_DEVICE_NOT_CONNECTED.
        return std::make_shared<KsFilter>(machine.Get<Kernel>(), std::move(driver));
      });
}

KsAudioFilters::~KsAudioFilters() {
  std::lock_guard<std::mutex> lock(drivers_->mutex);
  for (auto& [path, driver] : drivers_->byPath) driver->Abandon();
}

std::shared_ptr<HostAudioDriver> KsAudioFilters::PlugSpeaker(std::shared_ptr<HostAudioDriver> driver) {
  // Comes before the null check, so plugging a null driver still removes the current speaker.
  UnplugSpeaker();
  if (!driver) return nullptr;
  speakerNode_ = machine_.Get<DeviceTree>().AddNode(std::u16string(kSpeakerInstanceId), 0, kMediaClass);
  Add(speakerNode_, std::u16string(kSpeakerFilterPath), driver);
  return driver;
}

void KsAudioFilters::UnplugSpeaker() {
  // Zero means that no speaker is plugged.
  if (speakerNode_ == 0) return;
  Remove(kSpeakerFilterPath);
  machine_.Get<DeviceTree>().RemoveNode(speakerNode_);
  speakerNode_ = 0;
}

void KsAudioFilters::Add(DEVINST node, std::u16string path, std::shared_ptr<HostAudioDriver> driver) {
  {
    // The driver goes in before the interface is announced; the other way round, an open in
    // between would find the path but no driver.
    std::lock_guard<std::mutex> lock(drivers_->mutex);
    drivers_->byPath[path] = std::move(driver);
  }
  machine_.Get<DeviceTree>().AddInterface(node, KSCATEGORY_AUDIO, std::move(path));
}

void KsAudioFilters::Remove(std::u16string_view path) {
  auto& tree = machine_.Get<DeviceTree>();
  const auto found = tree.FindInterface(path);
  if (!found) return;
  // New opens stop here, before the driver is taken out and cut off.
  tree.RemoveInterface(path);
  std::shared_ptr<HostAudioDriver> driver;
  {
    std::lock_guard<std::mutex> lock(drivers_->mutex);
    auto it = drivers_->byPath.find(found->path);
    if (it == drivers_->byPath.end()) return;
    driver = std::move(it->second);
    drivers_->byPath.erase(it);
  }
  // Letting the handler go reaches the machine's locks: none of ours may be held.
  driver->Disconnect();
}

}  // namespace platform
