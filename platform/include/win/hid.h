// HID class functions of hid.dll: attributes, preparsed data, capabilities and output reports.
#pragma once

#include "win/guid.h"
#include "win/types.h"

using NTSTATUS = LONG;
using USAGE = USHORT;

struct HIDD_ATTRIBUTES {
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
};
using PHIDD_ATTRIBUTES = HIDD_ATTRIBUTES*;

struct HIDP_CAPS {
  USAGE Usage;
  USAGE UsagePage;
  USHORT InputReportByteLength;
  USHORT OutputReportByteLength;
  USHORT FeatureReportByteLength;
  USHORT Reserved[17];
  USHORT NumberLinkCollectionNodes;
  USHORT NumberInputButtonCaps;
  USHORT NumberInputValueCaps;
  USHORT NumberInputDataIndices;
  USHORT NumberOutputButtonCaps;
  USHORT NumberOutputValueCaps;
  USHORT NumberOutputDataIndices;
  USHORT NumberFeatureButtonCaps;
  USHORT NumberFeatureValueCaps;
  USHORT NumberFeatureDataIndices;
};
using PHIDP_CAPS = HIDP_CAPS*;

// Opaque: only the HID functions look inside.
struct HIDP_PREPARSED_DATA_OPAQUE;
using PHIDP_PREPARSED_DATA = HIDP_PREPARSED_DATA_OPAQUE*;

constexpr USAGE HID_USAGE_PAGE_GENERIC = 0x01;
constexpr USAGE HID_USAGE_PAGE_CONSUMER = 0x0C;

constexpr NTSTATUS HIDP_STATUS_SUCCESS = 0x00110000;
constexpr NTSTATUS HIDP_STATUS_INVALID_PREPARSED_DATA = static_cast<NTSTATUS>(0xC0110001u);

// The device-interface class of HID collections, {4D1E55B2-F16F-11CF-88CB-001111000030}.
void HidD_GetHidGuid(LPGUID hidGuid);
// Work on handles without access rights too.
BOOLEAN HidD_GetAttributes(HANDLE hidDeviceObject, PHIDD_ATTRIBUTES attributes);
BOOLEAN HidD_GetPreparsedData(HANDLE hidDeviceObject, PHIDP_PREPARSED_DATA* preparsedData);
BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData);
NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities);
// Exported by hid.dll but, as on the oldest systems, left out of the import library: callers find
// it with GetProcAddress. The buffer holds exactly one output report.
BOOLEAN HidD_SetOutputReport(HANDLE hidDeviceObject, PVOID reportBuffer, ULONG reportBufferLength);
using PHidD_SetOutputReport = BOOLEAN (*)(HANDLE hidDeviceObject, PVOID reportBuffer, ULONG reportBufferLength);
