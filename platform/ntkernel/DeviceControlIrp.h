// A device-control request as the host driver hands it on: one stack location, the input
// buffer (Type3InputBuffer) and the output buffer (UserBuffer), each owned here.
#pragma once

#include <vector>

#include "win/ntkernel.h"

namespace platform {

class DeviceControlIrp {
 public:
  DeviceControlIrp(ULONG ioControlCode, std::vector<BYTE> input, ULONG outputLength,
                   UCHAR majorFunction = IRP_MJ_DEVICE_CONTROL);
  DeviceControlIrp(const DeviceControlIrp&) = delete;
  DeviceControlIrp& operator=(const DeviceControlIrp&) = delete;

  PIRP Irp() { return &irp_; }
  const std::vector<BYTE>& Output() const { return output_; }
  std::vector<BYTE>& Output() { return output_; }

 private:
  std::vector<BYTE> input_;
  std::vector<BYTE> output_;
  IO_STACK_LOCATION stack_{};
  IRP irp_{};
};

}  // namespace platform
