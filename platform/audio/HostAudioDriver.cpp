/*
 * Records each request that reaches a connected driver, then refuses it or passes it to the
 * type-erased handler. One mutex guards the log, the refusal count and the connection state, but
 * is released before the handler runs. Disconnecting is final: nothing sets the connected flag
 * again.
 */
#include "platform/audio/HostAudioDriver.h"

namespace platform {

HostAudioDriver::~HostAudioDriver() { Disconnect(); }

NTSTATUS HostAudioDriver::HandleIrp(PIRP irp) {
  const auto& parameters = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl;
  Request request;
  request.ioControlCode = parameters.IoControlCode;
  const auto* input = static_cast<const BYTE*>(parameters.Type3InputBuffer);
  // Copied before the handler runs, since it may write to the buffers in place.
  if (input != nullptr) request.property.assign(input, input + parameters.InputBufferLength);
  const auto* data = static_cast<const BYTE*>(irp->UserBuffer);
  if (data != nullptr) request.data.assign(data, data + parameters.OutputBufferLength);
  std::shared_ptr<void> handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected_) return STATUS_DEVICE_NOT_CONNECTED;
    // Logged ahead of the refusal check, so refused requests appear in Requests() too.
    requests_.push_back(std::move(request));
    if (refusals_ > 0) {
      --refusals_;
      return refusal_;
    }
    // This extra reference keeps the handler alive through the call even if Disconnect runs
    // meanwhile.
    handler = handler_;
  }
  return handler != nullptr ? handle_(handler.get(), irp) : STATUS_NOT_IMPLEMENTED;
}

std::vector<HostAudioDriver::Request> HostAudioDriver::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void HostAudioDriver::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void HostAudioDriver::RefuseNext(int count, NTSTATUS status) {
  std::lock_guard<std::mutex> lock(mutex_);
  refusals_ = count;
  refusal_ = status;
}

// Can be repeated: a second call swaps out an empty pointer.
void HostAudioDriver::Disconnect() {
  std::shared_ptr<void> handler;  // let go once the lock is
  std::lock_guard<std::mutex> lock(mutex_);
  connected_ = false;
  handler.swap(handler_);
}

void HostAudioDriver::Abandon() {
  std::shared_ptr<void> handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handler = handler_;
  }
  if (handler != nullptr) abandon_(handler.get());
  Disconnect();
}

}  // namespace platform
