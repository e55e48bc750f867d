// The opened interfaces of the speaker's pods. The user-interface thread adds and looks up; a pod
// worker removes its own interfaces when it ends; a lock keeps the two apart.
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
  // Opens the path and keeps it when it is a pod's interface; null for any other device (closed
  // again) and for a path the list already holds (letter case aside).
  HidDevice* AddDevice(const std::u16string& path);
  bool Contains(const std::u16string& path) const;
  // Closes and deletes that very device; false when the list does not hold it.
  bool RemoveDevice(const HidDevice* device);
  void ClearDeviceList();
  bool Empty() const;
  std::size_t Size() const;
  // The first device for which `matches` holds, tested under the list's lock.
  HidDevice* FindFirst(const std::function<bool(const HidDevice&)>& matches) const;
  std::vector<std::u16string> Paths() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<HidDevice>> devices_;
};

// Every present HID interface of a pod, opened, into `list` (emptied first). A failure of the
// enumeration ends it with the devices found so far.
void EnumerateDevices(HidDeviceList& list);
