// A manager of the effect as its host holds it: the host loads the effect library by path and
// makes the manager with the library's factory, hands it requests, and releases it (then
// unloads the library) when it lets it go.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ambr_library/AmbrInterfaces.h"

namespace ambr {

class HostedManager {
 public:
  // Null, with a message in error, when the library cannot be loaded, has no factory or its
  // factory makes no manager.
  static std::shared_ptr<HostedManager> Load(const std::string& path, std::string& error);

  // Takes over a manager; `library`, when given, is the library it came from, kept loaded until
  // the manager is released.
  explicit HostedManager(AMBRManagerBase& manager, std::shared_ptr<void> library = nullptr);
  ~HostedManager();
  HostedManager(const HostedManager&) = delete;
  HostedManager& operator=(const HostedManager&) = delete;

  AMBRManagerBase& Manager() { return manager_; }
  // A Kernel Streaming property request, as the host driver passes it on.
  NTSTATUS HandleIrp(PIRP irp) { return manager_.HandlePropertyIrp(irp); }
  // The manager's memory has gone back to the pool it came from: it is let go without a release.
  void Abandon() { abandoned_ = true; }

 private:
  AMBRManagerBase& manager_;
  std::shared_ptr<void> library_;
  std::atomic<bool> abandoned_{false};
};

}  // namespace ambr
