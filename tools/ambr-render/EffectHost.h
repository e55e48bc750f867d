// The host driver's part: loads the effect library, makes a manager and one processor, and
// passes settings on as Kernel Streaming property requests.
#pragma once

#include <memory>
#include <string>

#include "ambr_library/AmbrPropertySet.h"
#include "ambr_library/HostedManager.h"
#include "tools/ambr-render/StreamFormat.h"

namespace ambr::render {

class EffectHost {
 public:
  // Null, with a message in error, when the library cannot be loaded or makes no manager.
  static std::unique_ptr<EffectHost> Load(const std::string& libraryPath, std::string& error);
  ~EffectHost();
  EffectHost(const EffectHost&) = delete;
  EffectHost& operator=(const EffectHost&) = delete;

  // A SET request; the manager's status.
  NTSTATUS SetProperty(AmbrPropertyId id, LONG value);
  // Makes the stream's processor; false, with a message in error, for a format it refuses.
  bool OpenStream(const StreamFormat& format, std::string& error);

  AMBRManagerBase& Manager() { return manager_->Manager(); }
  AMBRProcessorBase& Processor() { return *processor_; }

 private:
  explicit EffectHost(std::shared_ptr<HostedManager> manager) : manager_(std::move(manager)) {}

  std::shared_ptr<HostedManager> manager_;
  AMBRProcessorBase* processor_ = nullptr;
};

}  // namespace ambr::render
