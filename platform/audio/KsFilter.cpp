/*
 * Turns a DeviceIoControl on an open filter into an IRP for the host audio driver, then turns its
 * NTSTATUS and byte count into a Win32 error and a returned size. The driver works on copies, and
 * the caller's output is written only on success.
 */
#include "platform/audio/KsFilter.h"

#include <algorithm>
#include <vector>

#include "platform/ntkernel/DeviceControlIrp.h"
#include "win/errors.h"

namespace platform {
namespace {

// The error a caller sees for a request that ended with `status`.
DWORD ErrorFromStatus(NTSTATUS status) {
  switch (status) {
    case STATUS_SUCCESS:
      return ERROR_SUCCESS;
    case STATUS_INVALID_PARAMETER:
      return ERROR_INVALID_PARAMETER;
    case STATUS_NOT_IMPLEMENTED:
    case STATUS_INVALID_DEVICE_REQUEST:
      return ERROR_INVALID_FUNCTION;
    case STATUS_BUFFER_TOO_SMALL:
      return ERROR_INSUFFICIENT_BUFFER;
    case STATUS_BUFFER_OVERFLOW:
      return ERROR_MORE_DATA;
    case STATUS_NOT_FOUND:
      return ERROR_NOT_FOUND;
    case STATUS_ACCESS_DENIED:
      return ERROR_ACCESS_DENIED;
    case STATUS_DEVICE_NOT_CONNECTED:
      return ERROR_DEVICE_NOT_CONNECTED;
    case STATUS_NO_MEMORY:
    case STATUS_INSUFFICIENT_RESOURCES:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      // Any other success status counts as success; unlisted warnings and errors become one
      // general failure.
      return NT_SUCCESS(status) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
  }
}

}  // namespace

KsFilter::KsFilter(Kernel& kernel, std::shared_ptr<HostAudioDriver> driver)
    : KernelObject(kernel), driver_(std::move(driver)) {}

DWORD KsFilter::DeviceControl(DWORD code, std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned) {
  returned = 0;
  // The driver works on its own copies, as on buffers the I/O manager passed down.
  DeviceControlIrp request(code, std::vector<BYTE>(input.begin(), input.end()), static_cast<ULONG>(output.size()));
  // The output buffer also carries data in, so the driver must see what the caller put there.
  std::copy(output.begin(), output.end(), request.Output().begin());
  const NTSTATUS status = driver_->HandleIrp(request.Irp());
  const ULONG_PTR information = request.Irp()->IoStatus.Information;
  if (NT_SUCCESS(status)) {
    // Clamped to the caller's buffer: a driver reporting 12 bytes for an 8-byte buffer yields 8.
    returned = static_cast<DWORD>(std::min<ULONG_PTR>(information, output.size()));
    std::copy_n(request.Output().begin(), returned, output.begin());
  } else if (status == STATUS_BUFFER_OVERFLOW) {
    // Not clamped: with an empty buffer and 24 bytes needed, the caller gets 24 and
    // ERROR_MORE_DATA, and no data is copied.
    returned = static_cast<DWORD>(information);  // the size the data needs
  }
  return ErrorFromStatus(status);
}

}  // namespace platform
