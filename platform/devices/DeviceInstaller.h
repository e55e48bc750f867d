// The machine's device installer: loads a co-installer library and calls it for each install
// step the way the installer does, with the class installer's default action in between.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/setupapi.h"

namespace platform {

class CoInstallerLibrary {
 public:
  // Loads the library and its entry; null with a reason when either is missing.
  static std::unique_ptr<CoInstallerLibrary> Load(const std::string& path, const std::string& entry, std::string* error);
  ~CoInstallerLibrary();
  CoInstallerLibrary(const CoInstallerLibrary&) = delete;
  CoInstallerLibrary& operator=(const CoInstallerLibrary&) = delete;

  CoInstallerProc Entry() const { return entry_; }

 private:
  CoInstallerLibrary(void* handle, CoInstallerProc entry) : handle_(handle), entry_(entry) {}
  void* handle_;
  CoInstallerProc entry_;
};

class DeviceInstaller {
 public:
  struct Step {
    DI_FUNCTION function;
    DWORD result;              // the co-installer's answer before the class installer
    bool postProcessed;        // it asked to be called again afterwards
    DWORD postResult;          // its answer then
  };

  explicit DeviceInstaller(CoInstallerProc coInstaller) : coInstaller_(coInstaller) {}

  // The steps the installer runs for a new device, in order.
  static const std::vector<DI_FUNCTION>& NewDeviceSteps();

  // Runs the given steps for one device node of the machine's device tree.
  std::vector<Step> Install(DEVINST device, const std::vector<DI_FUNCTION>& steps);

 private:
  CoInstallerProc coInstaller_;
};

}  // namespace platform
