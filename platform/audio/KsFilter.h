// An open handle on a Kernel Streaming filter: each DeviceIoControl becomes a device-control
// request to the filter's driver.
#pragma once

#include <memory>
#include <span>

#include "platform/audio/DeviceControlTarget.h"
#include "platform/audio/HostAudioDriver.h"
#include "platform/kernel/KernelObject.h"

namespace platform {

class KsFilter : public KernelObject, public DeviceControlTarget {
 public:
  KsFilter(Kernel& kernel, std::shared_ptr<HostAudioDriver> driver);

  DWORD DeviceControl(DWORD code, std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned) override;

 private:
  std::shared_ptr<HostAudioDriver> driver_;
};

}  // namespace platform
