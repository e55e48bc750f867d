#include "platform/audio/HostAudioDriver.h"

#include <dlfcn.h>

namespace platform {

HostAudioDriver::HostAudioDriver(ambr::AMBRManagerBase* manager, std::shared_ptr<void> library) {
  if (manager != nullptr) manager_.reset(manager, Release{abandoned_, std::move(library)});
}

std::shared_ptr<HostAudioDriver> HostAudioDriver::Load(const std::filesystem::path& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  std::shared_ptr<void> library(handle, [](void* h) { dlclose(h); });
  auto create = reinterpret_cast<ambr::CreateAMBRManagerFunction>(dlsym(handle, "CreateAMBRManager"));
  ambr::AMBRManagerBase* manager = create != nullptr ? create() : nullptr;
  if (manager == nullptr) return nullptr;
  return std::make_shared<HostAudioDriver>(manager, std::move(library));
}

HostAudioDriver::~HostAudioDriver() { Disconnect(); }

NTSTATUS HostAudioDriver::HandleIrp(PIRP irp) {
  const auto& parameters = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl;
  Request request;
  request.ioControlCode = parameters.IoControlCode;
  const auto* input = static_cast<const BYTE*>(parameters.Type3InputBuffer);
  if (input != nullptr) request.property.assign(input, input + parameters.InputBufferLength);
  const auto* data = static_cast<const BYTE*>(irp->UserBuffer);
  if (data != nullptr) request.data.assign(data, data + parameters.OutputBufferLength);
  std::shared_ptr<ambr::AMBRManagerBase> manager;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected_) return STATUS_DEVICE_NOT_CONNECTED;
    requests_.push_back(std::move(request));
    if (refusals_ > 0) {
      --refusals_;
      return refusal_;
    }
    manager = manager_;
  }
  return manager != nullptr ? manager->HandlePropertyIrp(irp) : STATUS_NOT_IMPLEMENTED;
}

ambr::AMBRManagerBase* HostAudioDriver::Manager() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return manager_.get();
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

void HostAudioDriver::Disconnect() {
  std::shared_ptr<ambr::AMBRManagerBase> manager;  // released once the lock is let go
  std::lock_guard<std::mutex> lock(mutex_);
  connected_ = false;
  manager.swap(manager_);
}

void HostAudioDriver::Abandon() {
  abandoned_->store(true);
  Disconnect();
}

}  // namespace platform
