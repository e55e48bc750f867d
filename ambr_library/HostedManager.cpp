/*
 * Ties the effect library's lifetime to its manager's: the library stays loaded for as long as the
 * manager may run code from it.
 */
#include "ambr_library/HostedManager.h"

#include <dlfcn.h>

namespace ambr {

std::shared_ptr<HostedManager> HostedManager::Load(const std::string& path, std::string& error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = std::string("cannot load the effect library: ") + dlerror();
    return nullptr;
  }
  // From here on an early return unloads the library, since this owner closes the handle.
  std::shared_ptr<void> library(handle, [](void* h) { dlclose(h); });
  auto create = reinterpret_cast<CreateAMBRManagerFunction>(dlsym(handle, "CreateAMBRManager"));
  if (create == nullptr) {
    error = path + " does not export CreateAMBRManager";
    return nullptr;
  }
  AMBRManagerBase* manager = create();
  if (manager == nullptr) {
    error = "the effect library made no manager";
    return nullptr;
  }
  return std::make_shared<HostedManager>(*manager, std::move(library));
}

HostedManager::HostedManager(AMBRManagerBase& manager, std::shared_ptr<void> library)
    : manager_(manager), library_(std::move(library)) {}

HostedManager::~HostedManager() {
  // Runs before library_ is destroyed, so Release still finds its code loaded.
  if (!abandoned_) manager_.Release();
}

}  // namespace ambr
