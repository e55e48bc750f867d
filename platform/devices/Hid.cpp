// The HID class functions over the machine's HID collections.
#include <algorithm>

#include "platform/devices/HidBus.h"
#include "platform/kernel/Kernel.h"
#include "win/errors.h"
#include "win/hid.h"

namespace {

platform::HidBus& Bus() { return platform::Machine::Current().Get<platform::HidBus>(); }

}  // namespace

void HidD_GetHidGuid(LPGUID hidGuid) {
  if (hidGuid != nullptr) *hidGuid = platform::HidBus::kHidGuid;
}

BOOLEAN HidD_GetAttributes(HANDLE hidDeviceObject, PHIDD_ATTRIBUTES attributes) {
  // The handle is checked before the pointer, so a bad handle decides the outcome when both are
  // wrong. The shared pointer keeps the file and its device alive during the call.
  auto file = platform::HandleObject<platform::HidFile>(hidDeviceObject);
  if (!file) return FALSE;
  if (attributes == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto& description = file->Device().Description();
  // Size is written, not checked: whatever the caller put there is ignored.
  attributes->Size = sizeof(HIDD_ATTRIBUTES);
  attributes->VendorID = description.vendorId;
  attributes->ProductID = description.productId;
  attributes->VersionNumber = description.version;
  return TRUE;
}

BOOLEAN HidD_GetPreparsedData(HANDLE hidDeviceObject, PHIDP_PREPARSED_DATA* preparsedData) {
  auto file = platform::HandleObject<platform::HidFile>(hidDeviceObject);
  if (!file) return FALSE;
  // Checked before the block is made, so a failed call leaves no block behind that nobody could
  // free.
  if (preparsedData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *preparsedData = Bus().NewPreparsedData(file->Device().Description());
  // The block holds its own copy of the description, so it stays usable after the device handle is
  // closed, until HidD_FreePreparsedData.
  return TRUE;
}

BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData) {
  // The pointer is looked up as a key, so null or a pointer the bus did not hand out fails here
  // without being read.
  if (!Bus().FreePreparsedData(preparsedData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

// Needs no device handle, just a live block. The outcome is in the returned status and the last
// error is not set; a null output pointer gives the same status as a bad block.
NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities) {
  auto description = Bus().PreparsedDescription(preparsedData);
  if (!description || capabilities == nullptr) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  *capabilities = HIDP_CAPS{};
  // The other fields stay zero from the reset above, among them the feature report length and the
  // button and value counts.
  capabilities->Usage = description->usage;
  capabilities->UsagePage = description->usagePage;
  capabilities->InputReportByteLength = description->inputLength;
  capabilities->OutputReportByteLength = description->outputLength;
  capabilities->NumberLinkCollectionNodes = 1;
  return HIDP_STATUS_SUCCESS;
}

BOOLEAN HidD_SetOutputReport(HANDLE hidDeviceObject, PVOID reportBuffer, ULONG reportBufferLength) {
  auto file = platform::HandleObject<platform::HidFile>(hidDeviceObject);
  if (!file) return FALSE;
  if (reportBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* bytes = static_cast<const BYTE*>(reportBuffer);
  // The file goes along because write access belongs to the handle, not the device. The length
  // must match the output report length exactly: if that is 65, a 64-byte buffer is refused with
  // ERROR_INVALID_PARAMETER.
  const DWORD error = file->Device().WriteOutputReport(*file, std::span<const BYTE>(bytes, reportBufferLength));
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
