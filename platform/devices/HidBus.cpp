/*
 * Connects HID collections to the rest of the machine: the device namespace opens them, the device
 * tree lists them and the notifications announce them. Plugging makes a collection reachable
 * before announcing it, and unplugging cuts it off before announcing its removal. The plugged list
 * has its own mutex and is shared with the opener, while pods and preparsed blocks are guarded by
 * the bus's mutex.
 */
#include "platform/devices/HidBus.h"

#include "platform/devices/DeviceNotifications.h"
#include "platform/devices/DeviceTree.h"
#include "platform/devices/SimulatedPod.h"
#include "platform/files/DeviceNamespace.h"

namespace platform {

const GUID HidBus::kHidGuid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

std::shared_ptr<HidInterface> HidBus::Plugged::Find(std::u16string_view path) {
  std::lock_guard<std::mutex> lock(mutex);
  for (const auto& device : devices)
    if (SameDeviceName(device->Path(), path)) return device;
  return nullptr;
}

HidBus::HidBus(Machine& machine) : machine_(machine) {
  // The opener captures the shared list and not the bus, so it holds no pointer that dies with
  // this component.
  machine_.Get<DeviceNamespace>().SetOpener(
      [plugged = plugged_](std::u16string_view path, DWORD access, DWORD, DWORD, DWORD& error) -> std::shared_ptr<KernelObject> {
        auto device = plugged->Find(path);
        if (!device) {
          error = ERROR_FILE_NOT_FOUND;
          return nullptr;
        }
        // The list's lock is already released here. A device unplugged in between is still alive
        // through the shared pointer, and Open refuses it.
        return device->Open(access, error);
      });
}

// Defined here because the header only forward-declares SimulatedPod, and deleting the pods needs
// the full type.
HidBus::~HidBus() = default;

DeviceTree& HidBus::Tree() { return machine_.Get<DeviceTree>(); }

SimulatedPod& HidBus::AddPod(const SimulatedPodOptions& options) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The pod is built while mutex_ is held, so its constructor must not call a bus method that
  // locks it. The returned reference stays valid as more pods are added, since the deque holds
  // pointers.
  pods_.push_back(std::make_unique<SimulatedPod>(*this, nextPod_++, options));
  return *pods_.back();
}

SimulatedPod& HidBus::AddPod() { return AddPod(SimulatedPodOptions{}); }

std::shared_ptr<HidInterface> HidBus::Plug(DEVINST node, std::u16string path, const HidDescription& description,
                                           const std::function<void(HidInterface&)>& prepare) {
  auto device = std::make_shared<HidInterface>(path, description);
  if (prepare) prepare(*device);
  {
    // The lock ends with this block because a window told of the arrival may open the device at
    // once, and the opener takes the same mutex.
    std::lock_guard<std::mutex> lock(plugged_->mutex);
    plugged_->devices.push_back(device);
  }
  Tree().AddInterface(node, kHidGuid, path);
  machine_.Get<DeviceNotifications>().Broadcast(DBT_DEVICEARRIVAL, kHidGuid, path);
  return device;
}

void HidBus::Unplug(const std::shared_ptr<HidInterface>& device) {
  // Disconnecting comes first, so a thread that has already found the device can no longer open
  // it. The list and the tree follow, and windows hear of the removal when both are up to date.
  device->Disconnect();
  {
    std::lock_guard<std::mutex> lock(plugged_->mutex);
    std::erase(plugged_->devices, device);
  }
  Tree().RemoveInterface(device->Path());
  machine_.Get<DeviceNotifications>().Broadcast(DBT_DEVICEREMOVECOMPLETE, kHidGuid, device->Path());
}

std::shared_ptr<HidInterface> HidBus::Find(std::u16string_view path) const { return plugged_->Find(path); }

PHIDP_PREPARSED_DATA HidBus::NewPreparsedData(const HidDescription& description) {
  auto block = std::make_unique<HidDescription>(description);
  // The block's address is the handle and the map key; it is taken before the block moves into the
  // map.
  auto* handle = reinterpret_cast<PHIDP_PREPARSED_DATA>(block.get());
  std::lock_guard<std::mutex> lock(mutex_);
  preparsed_.emplace(handle, std::move(block));
  return handle;
}

bool HidBus::FreePreparsedData(PHIDP_PREPARSED_DATA data) {
  std::lock_guard<std::mutex> lock(mutex_);
  return preparsed_.erase(data) != 0;
}

std::optional<HidDescription> HidBus::PreparsedDescription(PHIDP_PREPARSED_DATA data) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = preparsed_.find(data);
  if (it == preparsed_.end()) return std::nullopt;
  // Returns a copy, so freeing the block on another thread cannot pull the data away from the
  // caller.
  return *it->second;
}

std::size_t HidBus::LivePreparsedData() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return preparsed_.size();
}

}  // namespace platform
