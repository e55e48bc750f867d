// Windows registered for device-interface broadcasts, and the broadcasts themselves: WM_DEVICECHANGE
// sent to each window whose registration covers the interface's class, with a
// DEV_BROADCAST_DEVICEINTERFACE_W that carries the interface's name.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/dbt.h"
#include "win/guid.h"

namespace platform {

class DeviceNotifications : public Machine::Component {
 public:
  // Returns null with the Windows error in `error`.
  HDEVNOTIFY Register(HWND window, const void* filter, DWORD flags, DWORD& error);
  bool Unregister(HDEVNOTIFY handle);

  // Sends the event to the registered windows, one at a time, on the calling thread's behalf;
  // returns once every window has handled it.
  void Broadcast(WPARAM event, const GUID& classGuid, const std::u16string& path);

 private:
  struct Registration {
    HWND window;
    GUID classGuid;
    bool allClasses;
  };
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Registration>> registrations_;
};

}  // namespace platform
