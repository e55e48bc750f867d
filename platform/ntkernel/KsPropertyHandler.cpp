// The part of the Kernel Streaming property dispatcher that drivers here rely on.
#include "win/ntkernel.h"

namespace {

// Ids are compared exactly and the first match wins, so a duplicate id further down the table is
// never reached. Null means the set has no such property.
const KSPROPERTY_ITEM* FindItem(const KSPROPERTY_SET& set, ULONG id) {
  for (ULONG i = 0; i < set.PropertiesCount; ++i)
    if (set.PropertyItem[i].PropertyId == id) return &set.PropertyItem[i];
  return nullptr;
}

const KSPROPERTY_SET* FindSet(ULONG count, const KSPROPERTY_SET* sets, REFGUID guid) {
  for (ULONG i = 0; i < count; ++i)
    if (sets[i].Set != nullptr && IsEqualGUID(*sets[i].Set, guid)) return &sets[i];
  return nullptr;
}

}  // namespace

// The checks run in a fixed order and the first failure decides the status: request size, set, id,
// direction, the item's property size, then its data size. The handler runs only once all have
// passed, and its status is returned unchanged.
NTSTATUS KsPropertyHandler(PIRP irp, ULONG propertySetsCount, const KSPROPERTY_SET* propertySet) {
  const auto& request = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl;
  const auto* input = static_cast<const BYTE*>(request.Type3InputBuffer);
  if (input == nullptr || request.InputBufferLength < platform::kKsPropertyBytes) return STATUS_INVALID_BUFFER_SIZE;
  KSPROPERTY property = platform::KsPropertyFromBytes(input);

  const KSPROPERTY_SET* set = FindSet(propertySetsCount, propertySet, property.Set);
  if (set == nullptr) return STATUS_PROPSET_NOT_FOUND;
  const KSPROPERTY_ITEM* item = FindItem(*set, property.Id);
  if (item == nullptr) return STATUS_NOT_FOUND;

  PFNKSHANDLER handler = nullptr;
  // With the topology bit masked out, exactly one direction must remain; GET and SET together
  // match neither case and end in the default.
  switch (property.Flags & ~KSPROPERTY_TYPE_TOPOLOGY) {
    case KSPROPERTY_TYPE_GET:
      handler = item->GetPropertyHandler;
      break;
    case KSPROPERTY_TYPE_SET:
      handler = item->SetPropertyHandler;
      break;
    default:
      return STATUS_INVALID_PARAMETER;
  }
  if (handler == nullptr) return STATUS_NOT_FOUND;
  // Items may need more than the bare property: 28 bytes pass the first check but fail here when
  // MinProperty is 32.
  if (request.InputBufferLength < item->MinProperty) return STATUS_INVALID_BUFFER_SIZE;

  // A request without a data buffer asks for the size the item needs.
  if (request.OutputBufferLength == 0 && item->MinData != 0) {
    irp->IoStatus.Information = item->MinData;
    return STATUS_BUFFER_OVERFLOW;
  }
  if (request.OutputBufferLength < item->MinData || (item->MinData != 0 && irp->UserBuffer == nullptr))
    return STATUS_BUFFER_TOO_SMALL;

  // Set before the call, so that the handler can still replace it. A GET reports MinData even for
  // a larger buffer: 4 for an item of 4 bytes with a 16-byte buffer.
  irp->IoStatus.Information = property.Flags & KSPROPERTY_TYPE_GET ? item->MinData : 0;
  return handler(irp, &property, irp->UserBuffer);
}
