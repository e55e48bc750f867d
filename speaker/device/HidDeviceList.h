// The opened interfaces of the speaker's pods. The user-interface thread adds and looks up; a pod
// worker removes its own interfaces when it ends; a lock keeps the two apart. Devices are shared
// with the pair that uses them, so an entry can leave the list while its worker still ends.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "speaker/device/HidDevice.h"

// The accepted devices, vendor id << 16 | product id.
constexpr DWORD PodIdList[] = {0x1B5A0A0F};

class HidDeviceList {
 public:
  // Opens the path and keeps it when it is a pod's interface. A listed entry of the same path
  // (letter case aside) is replaced when it is unpaired or its device was removed; null for a
  // path a live pair holds, and for any other device (closed again).
  std::shared_ptr<HidDevice> AddDevice(const std::u16string& path);
  bool Contains(const std::u16string& path) const;
  // The system removed the interface of that path: an unpaired entry is closed and deleted at
  // once, a paired one is left to its worker. False when the list does not hold the path.
  bool DeviceRemoved(const std::u16string& path);
  // Takes that very device off the list (it is closed when its last user lets go); false when
  // the list does not hold it.
  bool RemoveDevice(const HidDevice* device);
  void ClearDeviceList();
  bool Empty() const;
  std::size_t Size() const;
  // The first unpaired device for which `matches` holds, tested under the list's lock.
  std::shared_ptr<HidDevice> FindUnpaired(const std::function<bool(const HidDevice&)>& matches) const;
  // A worker now uses the device (or no longer, when `paired` is false).
  void SetPaired(const HidDevice* device, bool paired);
  std::vector<std::u16string> Paths() const;

 private:
  struct Entry {
    std::shared_ptr<HidDevice> device;
    bool paired = false;
    bool removed = false;  // the system announced its removal
  };
  // Under the lock.
  bool HeldByLivePair(const std::u16string& path) const;

  mutable std::mutex mutex_;
  std::vector<Entry> devices_;
};

// Every present HID interface of a pod, opened, into `list` (emptied first). A failure of the
// enumeration ends it with the devices found so far.
void EnumerateDevices(HidDeviceList& list);
