// The Kernel Streaming property dispatcher, between a caller's request buffers and a driver's
// handlers. Requests of any length and content go to a table whose items ask for different
// property and data sizes. A handler may only run with buffers of at least the sizes its item
// declares (it reads and writes them whole, and the buffers end exactly where their lengths
// say), and the dispatcher must leave the IRP's driver context alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "platform/ntkernel/DeviceControlIrp.h"
#include "win/ntkernel.h"

namespace {

constexpr GUID kSetA{0x0A0A0A0A, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kSetB{0x0B0B0B0B, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Uses the whole of both buffers, as a handler that trusts its item's sizes would.
NTSTATUS Handle(PIRP irp, PKSIDENTIFIER request, PVOID data);

const KSPROPERTY_ITEM kItemsA[] = {
    {0, Handle, 24, 4, Handle},
    {1, Handle, 32, 8, Handle},
    {2, Handle, 24, 0, Handle},
    {3, nullptr, 24, 4, Handle},
    {4, Handle, 48, 16, nullptr},
};
const KSPROPERTY_ITEM kItemsB[] = {
    {0, Handle, 40, 1, Handle},
    {7, Handle, 24, 2, Handle},
};
const KSPROPERTY_SET kSets[] = {{&kSetA, std::size(kItemsA), kItemsA}, {&kSetB, std::size(kItemsB), kItemsB}};

const KSPROPERTY_ITEM* FindItem(const KSPROPERTY_SET& set, ULONG id) {
  for (ULONG i = 0; i < set.PropertiesCount; ++i)
    if (set.PropertyItem[i].PropertyId == id) return &set.PropertyItem[i];
  return nullptr;
}

NTSTATUS Handle(PIRP irp, PKSIDENTIFIER request, PVOID data) {
  const auto& parameters = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl;
  const KSPROPERTY_SET& set = IsEqualGUID(request->Set, kSetA) ? kSets[0] : kSets[1];
  const KSPROPERTY_ITEM* item = FindItem(set, request->Id);
  fuzz::Check(item != nullptr, "a handler ran for a property its set does not hold");
  fuzz::Check(parameters.InputBufferLength >= item->MinProperty, "a handler ran with a property shorter than its item's");
  fuzz::Check(parameters.OutputBufferLength >= item->MinData, "a handler ran with data shorter than its item's");
  const auto* property = static_cast<const volatile BYTE*>(parameters.Type3InputBuffer);
  BYTE sum = 0;
  for (ULONG i = 0; i < item->MinProperty; ++i) sum = static_cast<BYTE>(sum + property[i]);
  auto* bytes = static_cast<volatile BYTE*>(data);
  for (ULONG i = 0; i < item->MinData; ++i) bytes[i] = static_cast<BYTE>(bytes[i] + sum);
  return (sum & 1) ? STATUS_INVALID_PARAMETER : STATUS_SUCCESS;
}

std::vector<BYTE> TakeProperty(fuzz::FuzzInput& input) {
  const BYTE shape = input.Byte();
  GUID set = (shape & 1) ? kSetB : kSetA;
  if (shape & 2) {
    const auto raw = input.Bytes(16);
    if (raw.size() == 16) set = platform::GuidFromBytes(raw.data());
  }
  static constexpr ULONG kFlags[] = {KSPROPERTY_TYPE_GET, KSPROPERTY_TYPE_SET, KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_TOPOLOGY,
                                     KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_SET, 0};
  const KSPROPERTY property{set, input.Byte() % 9u, kFlags[input.Pick(std::size(kFlags))]};
  std::vector<BYTE> bytes(platform::kKsPropertyBytes);
  platform::KsPropertyToBytes(property, bytes.data());
  const auto tail = input.Bytes(input.Byte() % 32);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  const std::size_t length = (shape & 4) ? input.Byte() % (bytes.size() + 1) : bytes.size();
  return std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));  // storage of exactly that length
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  fuzz::FuzzInput input(data, size);
  while (!input.Empty()) {
    std::vector<BYTE> property = TakeProperty(input);
    const ULONG outputLength = input.Byte() % 24;
    platform::DeviceControlIrp irp(IOCTL_KS_PROPERTY, std::move(property), outputLength);
    const auto fill = input.Bytes(outputLength);
    std::copy(fill.begin(), fill.end(), irp.Output().begin());
    PVOID const context[4] = {&irp, nullptr, &input, &irp};
    std::copy(std::begin(context), std::end(context), irp.Irp()->Tail.Overlay.DriverContext);

    const NTSTATUS status = KsPropertyHandler(irp.Irp(), std::size(kSets), kSets);
    fuzz::Check(std::equal(std::begin(context), std::end(context), irp.Irp()->Tail.Overlay.DriverContext),
                "the dispatcher changed the IRP's driver context");
    if (status == STATUS_SUCCESS)
      fuzz::Check(irp.Irp()->IoStatus.Information <= outputLength, "a request reports more data than its buffer holds");
  }
  return 0;
}
