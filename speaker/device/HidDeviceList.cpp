/*
 * Keeps the opened pod interfaces in one vector behind a mutex, matched by path for arrivals and
 * removals and by pointer for workers. AddDevice opens a path and lists it unpaired; once
 * SetPaired marks it, DeviceRemoved only flags the entry and RemoveDevice takes it out. Functions
 * that drop entries move the devices into a local declared before the lock guard, so the list's
 * share is let go after the mutex is free. EnumerateDevices fills a list from the HID interfaces
 * the system reports as present.
 */
#include "speaker/device/HidDeviceList.h"

#include <algorithm>

#include "win/errors.h"
#include "win/hid.h"
#include "win/setupapi.h"
#include "win/text.h"

namespace {

bool IsPod(const HIDD_ATTRIBUTES& attributes) {
  // Widened before the shift, since a bare USHORT would be promoted to a signed int. Vendor 0x1B5A
  // and product 0x0A0F give 0x1B5A0A0F.
  const DWORD id = (DWORD{attributes.VendorID} << 16) | attributes.ProductID;
  return std::find(std::begin(PodIdList), std::end(PodIdList), id) != std::end(PodIdList);
}

bool SamePath(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// The iterator stays valid only while the caller holds the list's lock.
template <class Entries>
auto FindPath(Entries& entries, const std::u16string& path) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return SamePath(e.device->Path(), path); });
}

}  // namespace

bool HidDeviceList::HeldByLivePair(const std::u16string& path) const {
  auto it = FindPath(devices_, path);
  return it != devices_.end() && it->paired && !it->removed;
}

std::shared_ptr<HidDevice> HidDeviceList::AddDevice(const std::u16string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (HeldByLivePair(path)) return nullptr;
  }
  // Opened without the lock, so other threads can use the list meanwhile.
  auto device = std::make_shared<HidDevice>(path);
  if (!IsPod(device->Attributes())) return nullptr;
  std::shared_ptr<HidDevice> replaced;  // let go of outside the lock
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked again: the path may have come in while the device was being opened.
  if (HeldByLivePair(path)) return nullptr;
  if (auto it = FindPath(devices_, path); it != devices_.end()) {
    replaced = std::move(it->device);
    devices_.erase(it);
  }
  devices_.push_back({device});
  return device;
}

bool HidDeviceList::Contains(const std::u16string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return FindPath(devices_, path) != devices_.end();
}

bool HidDeviceList::DeviceRemoved(const std::u16string& path) {
  std::shared_ptr<HidDevice> removed;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = FindPath(devices_, path);
  if (it == devices_.end()) return false;
  if (it->paired) {
    // The worker still shares the device. The entry stays, and Contains still finds its path,
    // until the worker calls RemoveDevice or AddDevice replaces it.
    it->removed = true;
  } else {
    removed = std::move(it->device);
    devices_.erase(it);
  }
  return true;
}

bool HidDeviceList::RemoveDevice(const HidDevice* device) {
  std::shared_ptr<HidDevice> removed;
  std::lock_guard<std::mutex> lock(mutex_);
  // By pointer, not path: a worker that ends late must not take off a newer device listed under
  // the same path.
  auto it = std::find_if(devices_.begin(), devices_.end(), [device](const Entry& e) { return e.device.get() == device; });
  if (it == devices_.end()) return false;
  removed = std::move(it->device);
  devices_.erase(it);
  return true;
}

void HidDeviceList::ClearDeviceList() {
  std::vector<Entry> removed;
  std::lock_guard<std::mutex> lock(mutex_);
  removed.swap(devices_);
}

bool HidDeviceList::Empty() const { return Size() == 0; }

std::size_t HidDeviceList::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return devices_.size();
}

// `matches` must not call back into this list, because std::mutex is not re-entrant.
std::shared_ptr<HidDevice> HidDeviceList::FindUnpaired(const std::function<bool(const HidDevice&)>& matches) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& e : devices_)
    if (!e.paired && matches(*e.device)) return e.device;
  return nullptr;
}

void HidDeviceList::SetPaired(const HidDevice* device, bool paired) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& e : devices_)
    if (e.device.get() == device) e.paired = paired;
}

std::vector<std::u16string> HidDeviceList::Paths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::u16string> paths;
  for (const auto& e : devices_) paths.push_back(e.device->Path());
  return paths;
}

void EnumerateDevices(HidDeviceList& list) {
  list.ClearDeviceList();
  GUID hidGuid{};
  HidD_GetHidGuid(&hidGuid);
  HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
      if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
      continue;
    }
    DWORD required = 0;
    // With no buffer this call fails but reports the bytes needed in `required`.
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr);
    if (required == 0) break;
    // Four times the size asked for, zeroed; DWORD storage keeps the block aligned.
    const DWORD size = required * 4;
    // Rounded up to whole DWORDs: 190 bytes asked for give a size of 760 and 190 elements.
    std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = 6;
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) break;
    list.AddDevice(std::u16string(detail->DevicePath));
  }
  SetupDiDestroyDeviceInfoList(set);
}
