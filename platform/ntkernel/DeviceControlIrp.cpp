/*
 * Builds a request whose pointers lead into the object's own buffers and stack location, so it
 * must outlive any use of Irp().
 */
#include "platform/ntkernel/DeviceControlIrp.h"

#include <utility>

namespace platform {

DeviceControlIrp::DeviceControlIrp(ULONG ioControlCode, std::vector<BYTE> input, ULONG outputLength, UCHAR majorFunction)
    : input_(std::move(input)), output_(outputLength) {
  stack_.MajorFunction = majorFunction;
  stack_.Parameters.DeviceIoControl.IoControlCode = ioControlCode;
  stack_.Parameters.DeviceIoControl.InputBufferLength = static_cast<ULONG>(input_.size());
  stack_.Parameters.DeviceIoControl.OutputBufferLength = outputLength;
  // An empty buffer is passed as null, since data() of an empty vector need not be.
  stack_.Parameters.DeviceIoControl.Type3InputBuffer = input_.empty() ? nullptr : input_.data();
  irp_.UserBuffer = output_.empty() ? nullptr : output_.data();
  irp_.Tail.Overlay.CurrentStackLocation = &stack_;
}

}  // namespace platform
