// The effect's Kernel Streaming property set: one handler for every item, which finds the
// manager in the request and converts between the 32-bit values and the settings.
#include <algorithm>
#include <array>
#include <optional>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/AmbrPropertySet.h"

namespace ambr {
namespace {

// The slot of the request's DriverContext array that carries the manager from HandlePropertyIrp to
// HandleAmbrProperty, whose fixed signature has no room for it. The array has four slots; this is
// the last.
constexpr int kManagerContextSlot = 3;

// Joins a property to its conversions. The lambdas in the row builders capture nothing, so they
// convert to these plain function pointers and the table can be built at compile time.
struct PropertyRow {
  AmbrPropertyId id;
  LONG (*get)(AMBRManager& manager);
  NTSTATUS (*set)(AMBRManager& manager, LONG value);
};

template <auto Get, auto Set>
constexpr PropertyRow BooleanRow(AmbrPropertyId id) {
  // Values are reduced to 0 or 1 before the setter sees them, so a flag setter never gets a number
  // it would ignore.
  return {id, [](AMBRManager& m) { return BooleanToProperty((m.*Get)() != 0); },
          [](AMBRManager& m, LONG value) {
            (m.*Set)(BooleanFromProperty(value) ? 1 : 0);
            return STATUS_SUCCESS;
          }};
}

template <auto Get, auto Set>
constexpr PropertyRow IntegerRow(AmbrPropertyId id) {
  // The value passes through unconverted and the setter's status goes back to the requester, so a
  // refused value fails the request.
  return {id, [](AMBRManager& m) { return (m.*Get)(); }, [](AMBRManager& m, LONG value) { return (m.*Set)(value); }};
}

template <auto Get, auto Set>
constexpr PropertyRow PercentRow(AmbrPropertyId id) {
  // No range check is made here, unlike in the Crispel rows; the setter judges the converted level
  // and its status is returned.
  return {id, [](AMBRManager& m) { return LevelToPercent((m.*Get)()); },
          [](AMBRManager& m, LONG value) { return (m.*Set)(PercentToLevel(value)); }};
}

// The request succeeds once the value is in range, whether or not the setter takes the gain.
template <auto Get, auto Set>
constexpr PropertyRow DecibelRow(AmbrPropertyId id) {
  return {id, [](AMBRManager& m) { return GainToDecibels((m.*Get)()); },
          [](AMBRManager& m, LONG value) {
            // Empty for a value out of range, in which case the setter is not called and the
            // stored gain stays as it was.
            const std::optional<float> gain = DecibelsToGain(value);
            if (!gain) return STATUS_INVALID_PARAMETER;
            (m.*Set)(*gain);
            return STATUS_SUCCESS;
          }};
}

// The Crispel levels go to the records directly. The value is compared as unsigned, so -1 is
// refused like any other value above 100.
template <auto Get, auto Set>
constexpr PropertyRow CrispelPercentRow(AmbrPropertyId id) {
  return {id, [](AMBRManager& m) { return LevelToPercentTruncated((m.*Get)()); },
          [](AMBRManager& m, LONG value) {
            if (static_cast<ULONG>(value) > static_cast<ULONG>(kMaxPercent)) return STATUS_INVALID_PARAMETER;
            // Set is a member of AmbrParameters here, not of the manager, so it cannot be called
            // on m and is handed to SetEverywhere to run on the records.
            return m.SetEverywhere(Set, PercentToLevel(value));
          }};
}

// The row of a property, chosen by the encoding the property set gives it.
template <AmbrPropertyId Id, auto Get, auto Set>
constexpr PropertyRow Row() {
  // The branches must be if constexpr: the ones not chosen are never instantiated, and the Crispel
  // level setters, being members of AmbrParameters, would not compile in the other builders. An
  // encoding without a branch would fall off the end, which stops the constexpr table from
  // compiling.
  constexpr AmbrEncoding encoding = EncodingOf(Id);
  if constexpr (encoding == AmbrEncoding::Boolean) return BooleanRow<Get, Set>(Id);
  if constexpr (encoding == AmbrEncoding::Integer) return IntegerRow<Get, Set>(Id);
  if constexpr (encoding == AmbrEncoding::Percent) return PercentRow<Get, Set>(Id);
  if constexpr (encoding == AmbrEncoding::PercentTruncated) return CrispelPercentRow<Get, Set>(Id);
  if constexpr (encoding == AmbrEncoding::Decibels) return DecibelRow<Get, Set>(Id);
}

using M = AMBRManagerBase;
using Id = AmbrPropertyId;
// A request's id is used directly as the index, so the rows must stand in the order of the ids.
// FilterSet and the Crispel levels name AMBRManager because the base class does not declare them.
constexpr std::array<PropertyRow, kAmbrPropertyCount> kRows = {
    Row<Id::Enable, &M::GetEnable, &M::SetEnable>(),
    Row<Id::InputGain, &M::GetInputGain, &M::SetInputGain>(),
    Row<Id::OutputGain, &M::GetOutputGain, &M::SetOutputGain>(),
    Row<Id::DownmixGain, &M::GetDownmixGain, &M::SetDownmixGain>(),
    Row<Id::AMBRMode, &M::GetAMBRMode, &M::SetAMBRMode>(),
    Row<Id::OutputMode, &M::GetOutputMode, &M::SetOutputMode>(),
    Row<Id::SurroundLevel, &M::GetSurroundLevel, &M::SetSurroundLevel>(),
    Row<Id::LowvaneFrontEnable, &M::GetLowvaneFrontEnable, &M::SetLowvaneFrontEnable>(),
    Row<Id::LowvaneFrontLevel, &M::GetLowvaneFrontLevel, &M::SetLowvaneFrontLevel>(),
    Row<Id::LowvaneSize, &M::GetLowvaneSize, &M::SetLowvaneSize>(),
    Row<Id::LowvaneSubEnable, &M::GetLowvaneSubEnable, &M::SetLowvaneSubEnable>(),
    Row<Id::LowvaneSubLevel, &M::GetLowvaneSubLevel, &M::SetLowvaneSubLevel>(),
    Row<Id::LowvaneSubSize, &M::GetLowvaneSubSize, &M::SetLowvaneSubSize>(),
    Row<Id::FilterSet, &AMBRManager::GetFilterSet, &AMBRManager::SetFilterSet>(),
    Row<Id::CrispelFrontEnable, &M::GetCrispelFrontEnable, &M::SetCrispelFrontEnable>(),
    Row<Id::CrispelFrontLevel, &AMBRManager::GetCrispelFrontLevel, &AmbrParameters::SetCrispelFrontLevel>(),
    Row<Id::CrispelCenterEnable, &M::GetCrispelCenterEnable, &M::SetCrispelCenterEnable>(),
    Row<Id::CrispelCenterLevel, &AMBRManager::GetCrispelCenterLevel, &AmbrParameters::SetCrispelCenterLevel>(),
    Row<Id::VantorEnable, &M::GetVantorEnable, &M::SetVantorEnable>(),
    Row<Id::VantorLevel, &M::GetVantorLevel, &M::SetVantorLevel>(),
};

// Catches swapped rows and missing ones alike: a row left out leaves a zeroed element at the end,
// whose id 0 does not equal its index.
constexpr bool IndexedById() {
  for (ULONG i = 0; i < kAmbrPropertyCount; ++i)
    if (static_cast<ULONG>(kRows[i].id) != i) return false;
  return true;
}
static_assert(IndexedById());

// Serves both directions for all the ids. The manager comes from the context slot, so this works
// only when called beneath HandlePropertyIrp.
NTSTATUS HandleAmbrProperty(PIRP irp, PKSIDENTIFIER request, PVOID data) {
  auto& manager = *static_cast<AMBRManager*>(irp->Tail.Overlay.DriverContext[kManagerContextSlot]);
  // Keeps the index within the table; HandlePropertyIrp turns this status into
  // STATUS_NOT_IMPLEMENTED.
  if (request->Id >= kRows.size()) return STATUS_NOT_FOUND;
  const PropertyRow& row = kRows[request->Id];
  auto* bytes = static_cast<BYTE*>(data);  // the dispatcher has checked that it holds a value
  // A request without the get flag is treated as a set.
  if (request->Flags & KSPROPERTY_TYPE_GET) {
    const auto encoded = EncodePropertyValue(row.get(manager));
    std::copy(encoded.begin(), encoded.end(), bytes);
    return STATUS_SUCCESS;
  }
  return row.set(manager, DecodePropertyValue(bytes, kAmbrValueBytes).value());
}

// The same handler stands in the get and the set position. The two sizes are the minimums the
// dispatcher enforces before calling it, which is what lets the handler touch the value without a
// length check.
const auto kItems = [] {
  std::array<KSPROPERTY_ITEM, kAmbrPropertyCount> items{};
  for (ULONG id = 0; id < kAmbrPropertyCount; ++id)
    items[id] = {id, HandleAmbrProperty, kAmbrPropertyBytes, kAmbrValueBytes, HandleAmbrProperty};
  return items;
}();

const KSPROPERTY_SET kPropertySet{&AmbrPropertySet, kAmbrPropertyCount, kItems.data()};

// GUID_NULL is how a Kernel Streaming client asks which property sets exist. Such a request is
// passed back unhandled, since this table knows only its own set.
bool NamesNullSet(const IO_STACK_LOCATION& stack) {
  const auto& request = stack.Parameters.DeviceIoControl;
  // A request too short to name a set is left to the dispatcher, which refuses it.
  if (request.Type3InputBuffer == nullptr || request.InputBufferLength < kAmbrPropertyBytes) return false;
  return IsEqualGUID(platform::KsPropertyFromBytes(static_cast<const BYTE*>(request.Type3InputBuffer)).Set, GUID_NULL);
}

}  // namespace

NTSTATUS AMBRManager::HandlePropertyIrp(PIRP irp) {
  const PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  if (stack->MajorFunction != IRP_MJ_DEVICE_CONTROL ||
      stack->Parameters.DeviceIoControl.IoControlCode != IOCTL_KS_PROPERTY || NamesNullSet(*stack))
    return STATUS_NOT_IMPLEMENTED;
  // The slot may hold a value of the request's current owner, so it is put back once the handler
  // has returned. The handler finishes its work within the call and does not need the slot later.
  PVOID saved = irp->Tail.Overlay.DriverContext[kManagerContextSlot];
  irp->Tail.Overlay.DriverContext[kManagerContextSlot] = this;
  const NTSTATUS status = KsPropertyHandler(irp, 1, &kPropertySet);
  irp->Tail.Overlay.DriverContext[kManagerContextSlot] = saved;
  // An unknown set and an unknown id both become the answer given for requests that are not the
  // effect's. Other failures, such as STATUS_INVALID_PARAMETER for a value out of range, pass
  // through unchanged.
  if (status == STATUS_PROPSET_NOT_FOUND || status == STATUS_NOT_FOUND) return STATUS_NOT_IMPLEMENTED;
  return status;
}

}  // namespace ambr
