/*
 * Keeps a list of windows that asked for device-interface events and sends them WM_DEVICECHANGE
 * when an interface comes or goes. The two exported functions at the end find the current
 * machine's component and turn its results into handles, BOOLs and last-error codes. Registration
 * and removal change the list under a mutex; a broadcast copies the matching windows under that
 * mutex and sends after releasing it.
 */
#include "platform/devices/DeviceNotifications.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "win/errors.h"
#include "win/user.h"

namespace platform {

namespace {

constexpr DWORD kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);

// The broadcast block, with the name running past the declared array; the storage is kept in
// DWORDs so the header fields are aligned.
std::vector<DWORD> InterfaceBroadcast(const GUID& classGuid, const std::u16string& path) {
  // The size counts the terminator. With the name at offset 28, a 10-character path needs 28 + 11
  // * 2 = 50 bytes, rounded up to 13 DWORDs; dbcc_size still says 50. The max keeps the storage at
  // least as large as the struct for very short paths.
  const std::size_t size = kNameOffset + (path.size() + 1) * sizeof(WCHAR);
  std::vector<DWORD> storage((std::max(size, sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)) + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
  auto* block = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
  block->dbcc_size = static_cast<DWORD>(size);
  block->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  block->dbcc_classguid = classGuid;
  std::memcpy(reinterpret_cast<BYTE*>(storage.data()) + kNameOffset, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return storage;
}

}  // namespace

HDEVNOTIFY DeviceNotifications::Register(HWND window, const void* filter, DWORD flags, DWORD& error) {
  // Masking out the all-classes flag leaves the recipient kind, which must be a window; a service
  // handle or an unknown flag is refused.
  if ((flags & ~DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != DEVICE_NOTIFY_WINDOW_HANDLE || filter == nullptr) {
    error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  if (!IsWindow(window)) {
    error = ERROR_INVALID_WINDOW_HANDLE;
    return nullptr;
  }
  // The header is read field by field: the filter is the caller's memory of the caller's size.
  DWORD size = 0, type = 0;
  std::memcpy(&size, filter, sizeof size);
  std::memcpy(&type, static_cast<const BYTE*>(filter) + sizeof(DWORD), sizeof type);
  // Requiring the size to reach the name means the class GUID copied below lies within the size
  // the caller declared.
  if (type != DBT_DEVTYP_DEVICEINTERFACE || size < kNameOffset) {
    error = ERROR_INVALID_DATA;
    return nullptr;
  }
  auto registration = std::make_unique<Registration>();
  registration->window = window;
  std::memcpy(&registration->classGuid, static_cast<const BYTE*>(filter) + offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_classguid),
              sizeof(GUID));
  registration->allClasses = (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != 0;
  std::lock_guard<std::mutex> lock(mutex_);
  registrations_.push_back(std::move(registration));
  // The handle is the registration's own address. It stays valid while the vector grows because
  // the vector holds pointers, not the registrations themselves.
  return registrations_.back().get();
}

bool DeviceNotifications::Unregister(HDEVNOTIFY handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The handle is compared and not dereferenced, so null or an unknown value just matches nothing.
  return std::erase_if(registrations_, [handle](const auto& r) { return r.get() == handle; }) != 0;
}

// A window with two matching registrations is listed twice and gets the event twice. One that
// unregisters during the sends still gets this event if its turn is yet to come.
void DeviceNotifications::Broadcast(WPARAM event, const GUID& classGuid, const std::u16string& path) {
  std::vector<HWND> windows;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& r : registrations_)
      if (r->allClasses || r->classGuid == classGuid) windows.push_back(r->window);
  }
  // Sent outside the lock: a window may unregister while it handles the event.
  for (HWND window : windows) {
    // A fresh block per window keeps one handler's writes from reaching the next. IsWindow is
    // asked right before the send because an earlier handler may have destroyed the window.
    auto block = InterfaceBroadcast(classGuid, path);
    if (IsWindow(window)) SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(block.data()));
  }
}

}  // namespace platform

namespace {

platform::DeviceNotifications& Notifications() {
  return platform::Machine::Current().Get<platform::DeviceNotifications>();
}

}  // namespace

HDEVNOTIFY RegisterDeviceNotificationW(HANDLE hRecipient, LPVOID notificationFilter, DWORD flags) {
  DWORD error = ERROR_SUCCESS;
  HDEVNOTIFY handle = Notifications().Register(static_cast<HWND>(hRecipient), notificationFilter, flags, error);
  // The last error is touched on failure alone.
  if (handle == nullptr) SetLastError(error);
  return handle;
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle) {
  if (!Notifications().Unregister(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
