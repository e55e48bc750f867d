/*
 * Loads a co-installer from a shared library and drives it through a sequence of device
 * installation functions. Loading finds the entry point and gives DllMain its attach call, and
 * destruction makes the matching detach call before unloading. An installation run creates one
 * device information set, passes it to every step and returns the results in call order.
 */
#include "platform/devices/DeviceInstaller.h"

#include <dlfcn.h>

#include "platform/devices/DeviceTree.h"
#include "win/errors.h"
#include "win/module.h"
#include "win/resources.h"

namespace platform {

std::unique_ptr<CoInstallerLibrary> CoInstallerLibrary::Load(const std::string& path, const std::string& entry,
                                                             std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error) *error = dlerror();
    return nullptr;
  }
  // Looked up before DllMain runs, so a library without the entry is closed without having been
  // attached.
  auto proc = reinterpret_cast<CoInstallerProc>(dlsym(handle, entry.c_str()));
  if (proc == nullptr) {
    if (error) *error = "no entry " + entry + " in " + path;
    dlclose(handle);
    return nullptr;
  }
  // dlopen knows nothing of DllMain, so it is called by hand, and a library that exports none
  // loads without it. A FALSE return closes the library with no detach call, as no object exists
  // yet.
  if (auto main = reinterpret_cast<DllMainProc>(dlsym(handle, "DllMain"))) {
    if (!main(ModuleOf(reinterpret_cast<const void*>(proc)), DLL_PROCESS_ATTACH, nullptr)) {
      if (error) *error = "the library refused to load";
      dlclose(handle);
      return nullptr;
    }
  }
  return std::unique_ptr<CoInstallerLibrary>(new CoInstallerLibrary(handle, proc));
}

CoInstallerLibrary::~CoInstallerLibrary() {
  if (auto main = reinterpret_cast<DllMainProc>(dlsym(handle_, "DllMain")))
    main(ModuleOf(reinterpret_cast<const void*>(entry_)), DLL_PROCESS_DETACH, nullptr);
  // Comes last because the detach call runs code inside the library.
  dlclose(handle_);
}

const std::vector<DI_FUNCTION>& DeviceInstaller::NewDeviceSteps() {
  static const std::vector<DI_FUNCTION> steps{
      DIF_SELECTBESTCOMPATDRV,        DIF_ALLOW_INSTALL,       DIF_INSTALLDEVICEFILES,
      DIF_REGISTER_COINSTALLERS,      DIF_INSTALLINTERFACES,   DIF_INSTALLDEVICE,
      DIF_NEWDEVICEWIZARD_FINISHINSTALL, DIF_DESTROYPRIVATEDATA};
  return steps;
}

std::vector<DeviceInstaller::Step> DeviceInstaller::Install(DEVINST device, const std::vector<DI_FUNCTION>& steps) {
  auto& tree = Machine::Current().Get<DeviceTree>();
  HDEVINFO set = tree.CreateInfoSet();
  tree.AddToInfoSet(set, device);
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof(data);
  data.ClassGuid = tree.ClassOf(device).value_or(GUID_NULL);
  data.DevInst = device;

  std::vector<Step> done;
  // A failing result is recorded but does not stop the sequence, so later steps still run,
  // including the one that destroys private data.
  for (DI_FUNCTION function : steps) {
    COINSTALLER_CONTEXT_DATA context{FALSE, NO_ERROR, nullptr};
    Step step{function, coInstaller_(function, set, &data, &context), false, NO_ERROR};
    if (step.result == ERROR_DI_POSTPROCESSING_REQUIRED) {
      // The class installer's default action stands in between; it succeeds here.
      context.PostProcessing = TRUE;
      context.InstallResult = NO_ERROR;
      step.postProcessed = true;
      // The same context goes in again, so private data the co-installer left there in the first
      // call is still present in the second.
      step.postResult = coInstaller_(function, set, &data, &context);
    }
    done.push_back(step);
  }
  tree.DestroyInfoSet(set);
  return done;
}

}  // namespace platform
