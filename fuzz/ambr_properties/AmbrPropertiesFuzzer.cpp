// Kernel Streaming property requests reach the effect from any program that opens the speaker's
// filter. A sequence of requests with any property bytes, ids, flags, buffer lengths and values
// goes to the manager's handler while a processor is alive. Settings must stay in range, the
// IRP's driver context must come back as it was, a failed request or a SET must leave the data
// buffer alone, a GET must write its value and nothing beyond it, and a value set must read
// back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/AmbrExports.h"
#include "ambr_library/AmbrPropertySet.h"
#include "fuzz/common/AmbrChecks.h"
#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/ntkernel/DeviceControlIrp.h"
#include "platform/ntkernel/PoolTracker.h"
#include "win/ntkernel.h"

namespace {

constexpr std::size_t kMaxRequests = 32;
constexpr BYTE kUntouched = 0xA5;

struct Request {
  UCHAR major = IRP_MJ_DEVICE_CONTROL;
  ULONG ioControlCode = IOCTL_KS_PROPERTY;
  std::vector<BYTE> property;
  ULONG outputLength = 4;
  ULONG value = 0;
};

std::vector<BYTE> PropertyBytes(const GUID& set, ULONG id, ULONG flags) {
  std::vector<BYTE> bytes(platform::kKsPropertyBytes);
  platform::KsPropertyToBytes(KSPROPERTY{set, id, flags}, bytes.data());
  return bytes;
}

Request TakeRequest(fuzz::FuzzInput& input) {
  Request request;
  const BYTE shape = input.Byte();
  if ((shape & 0x07) == 0) request.major = input.Byte();
  if ((shape & 0x38) == 0) request.ioControlCode = input.Word32();
  GUID set = ambr::AmbrPropertySet;
  if (shape & 0x40) {
    set = GUID_NULL;
    const auto raw = input.Bytes(16);
    if (raw.size() == 16 && (shape & 0x80)) set = platform::GuidFromBytes(raw.data());
  }
  const ULONG id = input.Byte();
  static constexpr ULONG kFlags[] = {KSPROPERTY_TYPE_GET, KSPROPERTY_TYPE_SET,
                                     KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_TOPOLOGY, 0};
  const std::size_t flagChoice = input.Pick(std::size(kFlags) + 1);
  const ULONG flags = flagChoice < std::size(kFlags) ? kFlags[flagChoice] : input.Word32();
  request.property = PropertyBytes(set, id, flags);
  // Most requests carry the standard 24 bytes; the rest are cut short or run on.
  const BYTE length = input.Byte();
  if (length < 40) request.property.resize(length, kUntouched);
  request.outputLength = input.Byte() % 12;
  request.value = input.Word32();
  return request;
}

struct Answer {
  NTSTATUS status;
  std::vector<BYTE> output;
};

Answer Send(ambr::AMBRManager& manager, const Request& request) {
  platform::DeviceControlIrp irp(request.ioControlCode, request.property, request.outputLength, request.major);
  std::fill(irp.Output().begin(), irp.Output().end(), kUntouched);
  for (std::size_t i = 0; i < 4 && i < irp.Output().size(); ++i) irp.Output()[i] = static_cast<BYTE>(request.value >> (8 * i));
  const std::vector<BYTE> before = irp.Output();
  PVOID const sentinel = &irp;
  irp.Irp()->Tail.Overlay.DriverContext[3] = sentinel;

  const NTSTATUS status = manager.HandlePropertyIrp(irp.Irp());
  fuzz::Check(irp.Irp()->Tail.Overlay.DriverContext[3] == sentinel, "the IRP's driver context was not restored");
  const bool get = request.property.size() >= platform::kKsPropertyBytes &&
                   (platform::KsPropertyFromBytes(request.property.data()).Flags & KSPROPERTY_TYPE_GET);
  if (status != STATUS_SUCCESS || !get) {
    fuzz::Check(irp.Output() == before, "a failed request or a SET changed the data buffer");
  } else {
    fuzz::Check(irp.Irp()->IoStatus.Information <= request.outputLength, "a GET reports more data than its buffer holds");
    fuzz::Check(std::equal(irp.Output().begin() + 4, irp.Output().end(), before.begin() + 4), "a GET wrote past its value");
  }
  return {status, irp.Output()};
}

LONG ValueOf(const std::vector<BYTE>& output) { return static_cast<LONG>(fuzz::FuzzInput(output).Word32()); }

// What a GET gives after a SET of value succeeded: the value itself, 0 or 1 for booleans, and
// the percentage within one for the levels, which pass through single precision.
void CheckReadsBack(ambr::AMBRManager& manager, ULONG id, LONG value) {
  if (id >= ambr::kAmbrPropertyCount) return;
  const ambr::AmbrEncoding encoding = ambr::EncodingOf(static_cast<ambr::AmbrPropertyId>(id));
  if (encoding == ambr::AmbrEncoding::Decibels) return;  // some accepted gains are not taken
  Request get;
  get.property = PropertyBytes(ambr::AmbrPropertySet, id, KSPROPERTY_TYPE_GET);
  const Answer answer = Send(manager, get);
  fuzz::Check(answer.status == STATUS_SUCCESS, "a GET of a property that was just set fails");
  const LONG got = ValueOf(answer.output);
  if (encoding == ambr::AmbrEncoding::Boolean) fuzz::Check(got == (value != 0 ? 1 : 0), "a boolean set does not read back");
  if (encoding == ambr::AmbrEncoding::Integer) fuzz::Check(got == value, "an integer set does not read back");
  if (encoding == ambr::AmbrEncoding::Percent || encoding == ambr::AmbrEncoding::PercentTruncated)
    fuzz::Check(got == value || got + 1 == value, "a percentage set does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  auto& pool = fuzz::FuzzMachine()->Get<platform::PoolTracker>();
  ambr::AMBRManager* manager = CreateAMBRManager();
  fuzz::Check(manager != nullptr, "no effect manager");
  ambr::AMBRProcessorBase* processor = manager->CreateProcessor();

  fuzz::FuzzInput input(data, size);
  for (std::size_t n = 0; n < kMaxRequests && !input.Empty(); ++n) {
    const Request request = TakeRequest(input);
    const Answer answer = Send(*manager, request);
    fuzz::CheckManagerSettings(*manager);
    const KSPROPERTY property = request.property.size() >= platform::kKsPropertyBytes
                                    ? platform::KsPropertyFromBytes(request.property.data())
                                    : KSPROPERTY{};
    if (answer.status == STATUS_SUCCESS && !(property.Flags & KSPROPERTY_TYPE_GET))
      CheckReadsBack(*manager, property.Id, static_cast<LONG>(request.value));
  }

  if (processor != nullptr) processor->Release();
  manager->Release();
  fuzz::Check(pool.LiveCount() == 0, "the effect library left pool blocks behind");
  return 0;
}
