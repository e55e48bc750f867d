// Device paths ("\\?\..." and "\\.\...") that another area serves, such as the HID interfaces
// of the device tree: CreateFileW hands such a path to the opener registered here.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/kernel/KernelObject.h"
#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

class DeviceNamespace : public Machine::Component {
 public:
  // Returns the opened object, or null with `error` set (ERROR_FILE_NOT_FOUND for an unknown path).
  using Opener = std::function<std::shared_ptr<KernelObject>(std::u16string_view path, DWORD access, DWORD share,
                                                             DWORD flags, DWORD& error)>;

  // Whether a path names the device namespace rather than a drive ("\\?\C:\..." names a drive).
  static bool IsDevicePath(std::u16string_view path);
  // The serial port a name stands for: "COMn", "COMn:" or "\\.\COMn" (any case, n from 1 to 255),
  // which CreateFileW also hands to the openers.
  static std::optional<int> ComPortNumber(std::u16string_view name);

  void SetOpener(Opener opener);
  // Another area's opener, tried in turn after the one set above while each answers
  // ERROR_FILE_NOT_FOUND, so several areas can serve device paths.
  void AddOpener(Opener opener);
  std::shared_ptr<KernelObject> Open(std::u16string_view path, DWORD access, DWORD share, DWORD flags,
                                     DWORD& error) const;

 private:
  mutable std::mutex mutex_;
  Opener opener_;
  std::vector<Opener> more_;
};

}  // namespace platform
