/*
 * Loads an effect library through its manager, passes it settings as property requests and sets up
 * one processor for a stream's format. Load has to succeed first, as the object is built around
 * the manager it returns. OpenStream has to come before Processor(), which dereferences a pointer
 * that starts out null.
 */
#include "tools/ambr-render/EffectHost.h"

#include <cstdio>

#include "platform/ntkernel/DeviceControlIrp.h"

namespace ambr::render {
namespace {

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace

std::unique_ptr<EffectHost> EffectHost::Load(const std::string& libraryPath, std::string& error) {
  auto manager = HostedManager::Load(libraryPath, error);
  if (manager == nullptr) return nullptr;
  return std::unique_ptr<EffectHost>(new EffectHost(std::move(manager)));
}

// The processor goes before its manager, which goes before its library.
EffectHost::~EffectHost() {
  if (processor_ != nullptr) processor_->Release();
}

NTSTATUS EffectHost::SetProperty(AmbrPropertyId id, LONG value) {
  const auto request = EncodePropertyRequest(id, KSPROPERTY_TYPE_SET);
  platform::DeviceControlIrp irp(IOCTL_KS_PROPERTY, {request.begin(), request.end()}, kAmbrValueBytes);
  // In a Kernel Streaming property request the input buffer names the property and the output
  // buffer carries its value, for a SET too, so the value must be in place before the manager
  // handles the IRP.
  const auto encoded = EncodePropertyValue(value);
  std::copy(encoded.begin(), encoded.end(), irp.Output().begin());
  return manager_->HandleIrp(irp.Irp());
}

bool EffectHost::OpenStream(const StreamFormat& format, std::string& error) {
  processor_ = Manager().CreateProcessor();
  if (processor_ == nullptr) {
    error = "the effect library made no processor";
    return false;
  }
  const NTSTATUS status = processor_->SetFormat(static_cast<ULONG>(format.rate), static_cast<USHORT>(format.bits),
                                                static_cast<USHORT>(format.channels), format.channelMask);
  if (status == STATUS_SUCCESS) return true;
  // After a refusal the processor stays held, and the destructor releases it.
  error = "the effect does not take this layout: " + std::to_string(format.channels) + " channel(s), speaker mask " +
          Hex(format.channelMask) + " (it takes 2, 4, 6, 7 or 8 channels laid out as 0x3, 0x33, 0x3F, 0x13F or 0x60F)";
  return false;
}

}  // namespace ambr::render
