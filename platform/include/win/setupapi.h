// SetupAPI: device information sets, device registry properties and the co-installer contract.
#pragma once

#include "win/guid.h"
#include "win/types.h"

using HDEVINFO = PVOID;
using DEVINST = DWORD;
using DI_FUNCTION = UINT;

// Names one device within an information set. The caller fills cbSize with the structure's size
// before passing it in; the pointer-sized Reserved makes that 28 bytes in a 32-bit layout and 32
// in a 64-bit one.
struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

// Carries state between the two calls a co-installer can get for one install function.
// PostProcessing is FALSE on the first; returning ERROR_DI_POSTPROCESSING_REQUIRED asks for a
// second with it TRUE, where InstallResult holds the outcome so far and PrivateData what the first
// call left there.
struct COINSTALLER_CONTEXT_DATA {
  BOOL PostProcessing;
  DWORD InstallResult;
  PVOID PrivateData;
};
using PCOINSTALLER_CONTEXT_DATA = COINSTALLER_CONTEXT_DATA*;

// The co-installer entry every co-installer library exports.
using CoInstallerProc = DWORD (*)(DI_FUNCTION installFunction, HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData,
                                  PCOINSTALLER_CONTEXT_DATA context);

// Install function codes.
constexpr DI_FUNCTION DIF_SELECTDEVICE = 0x01;
constexpr DI_FUNCTION DIF_INSTALLDEVICE = 0x02;
constexpr DI_FUNCTION DIF_ASSIGNRESOURCES = 0x03;
constexpr DI_FUNCTION DIF_PROPERTIES = 0x04;
constexpr DI_FUNCTION DIF_REMOVE = 0x05;
constexpr DI_FUNCTION DIF_FIRSTTIMESETUP = 0x06;
// The codes have gaps (0x07, 0x0E, 0x1F and 0x25 are not defined here), so a table indexed by code
// needs entries for the holes.
constexpr DI_FUNCTION DIF_SELECTCLASSDRIVERS = 0x08;
constexpr DI_FUNCTION DIF_VALIDATECLASSDRIVERS = 0x09;
constexpr DI_FUNCTION DIF_INSTALLCLASSDRIVERS = 0x0A;
constexpr DI_FUNCTION DIF_CALCDISKSPACE = 0x0B;
constexpr DI_FUNCTION DIF_DESTROYPRIVATEDATA = 0x0C;
constexpr DI_FUNCTION DIF_VALIDATEDRIVER = 0x0D;
constexpr DI_FUNCTION DIF_DETECT = 0x0F;
constexpr DI_FUNCTION DIF_INSTALLWIZARD = 0x10;
constexpr DI_FUNCTION DIF_DESTROYWIZARDDATA = 0x11;
constexpr DI_FUNCTION DIF_PROPERTYCHANGE = 0x12;
constexpr DI_FUNCTION DIF_ENABLECLASS = 0x13;
constexpr DI_FUNCTION DIF_DETECTVERIFY = 0x14;
constexpr DI_FUNCTION DIF_INSTALLDEVICEFILES = 0x15;
constexpr DI_FUNCTION DIF_UNREMOVE = 0x16;
constexpr DI_FUNCTION DIF_SELECTBESTCOMPATDRV = 0x17;
constexpr DI_FUNCTION DIF_ALLOW_INSTALL = 0x18;
constexpr DI_FUNCTION DIF_REGISTERDEVICE = 0x19;
constexpr DI_FUNCTION DIF_NEWDEVICEWIZARD_PRESELECT = 0x1A;
constexpr DI_FUNCTION DIF_NEWDEVICEWIZARD_SELECT = 0x1B;
constexpr DI_FUNCTION DIF_NEWDEVICEWIZARD_PREANALYZE = 0x1C;
constexpr DI_FUNCTION DIF_NEWDEVICEWIZARD_POSTANALYZE = 0x1D;
constexpr DI_FUNCTION DIF_NEWDEVICEWIZARD_FINISHINSTALL = 0x1E;
constexpr DI_FUNCTION DIF_INSTALLINTERFACES = 0x20;
constexpr DI_FUNCTION DIF_DETECTCANCEL = 0x21;
constexpr DI_FUNCTION DIF_REGISTER_COINSTALLERS = 0x22;
constexpr DI_FUNCTION DIF_ADDPROPERTYPAGE_ADVANCED = 0x23;
constexpr DI_FUNCTION DIF_ADDPROPERTYPAGE_BASIC = 0x24;
constexpr DI_FUNCTION DIF_TROUBLESHOOTER = 0x26;
constexpr DI_FUNCTION DIF_POWERMESSAGEWAKE = 0x27;
constexpr DI_FUNCTION DIF_ADDREMOTEPROPERTYPAGE_ADVANCED = 0x28;
constexpr DI_FUNCTION DIF_UPDATEDRIVER_UI = 0x29;
constexpr DI_FUNCTION DIF_FINISHINSTALL_ACTION = 0x2A;

// Results a co-installer or class installer returns besides NO_ERROR.
constexpr DWORD ERROR_DI_DO_DEFAULT = 0xE000020Eu;
constexpr DWORD ERROR_DI_NOFILECOPY = 0xE000020Fu;
// Only meaningful from a co-installer's first call: it counts as success and requests the
// post-processing call.
constexpr DWORD ERROR_DI_POSTPROCESSING_REQUIRED = 0xE0000226u;
constexpr DWORD ERROR_NO_SUCH_DEVINST = 0xE000020Bu;
constexpr DWORD ERROR_INVALID_REG_PROPERTY = 0xE0000209u;

// Device registry properties.
constexpr DWORD SPDRP_DEVICEDESC = 0x00;
// Hardware and compatible IDs are REG_MULTI_SZ lists: each string ends with a zero and the list
// with one more.
constexpr DWORD SPDRP_HARDWAREID = 0x01;
constexpr DWORD SPDRP_COMPATIBLEIDS = 0x02;
constexpr DWORD SPDRP_SERVICE = 0x04;
constexpr DWORD SPDRP_CLASS = 0x07;
constexpr DWORD SPDRP_CLASSGUID = 0x08;
constexpr DWORD SPDRP_DRIVER = 0x09;
constexpr DWORD SPDRP_MFG = 0x0B;
constexpr DWORD SPDRP_FRIENDLYNAME = 0x0C;
constexpr DWORD SPDRP_LOCATION_INFORMATION = 0x0D;
// An exclusive upper bound, not a property: valid codes are below 0x25.
constexpr DWORD SPDRP_MAXIMUM_PROPERTY = 0x25;

// Device interfaces.
constexpr DWORD DIGCF_DEFAULT = 0x01;
// The DIGCF values are bits to be combined: present interfaces are asked for with DIGCF_PRESENT |
// DIGCF_DEVICEINTERFACE, 0x12.
constexpr DWORD DIGCF_PRESENT = 0x02;
constexpr DWORD DIGCF_ALLCLASSES = 0x04;
constexpr DWORD DIGCF_PROFILE = 0x08;
constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;
// SPINT bits are reported in the Flags of SP_DEVICE_INTERFACE_DATA.
constexpr DWORD SPINT_ACTIVE = 0x1;
constexpr DWORD SPINT_DEFAULT = 0x2;
constexpr DWORD SPINT_REMOVED = 0x4;

// One interface found by enumeration, later handed back to get its path. cbSize must be set before
// the enumeration call.
struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;

// A variable-length block: the path runs on past the declared array. cbSize is the size of the
// fixed part with one character, 6 for 32-bit callers (8 for 64-bit ones); the required size is
// 4 bytes plus the terminated path.
struct SP_DEVICE_INTERFACE_DETAIL_DATA_W {
  DWORD cbSize;
  // Starts at offset 4, so a path of 10 characters needs 4 + 11 * 2 = 26 bytes.
  WCHAR DevicePath[1];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_W = SP_DEVICE_INTERFACE_DETAIL_DATA_W*;

constexpr DWORD ERROR_INVALID_USER_BUFFER = 1784;

// Makes an empty set. Failure is INVALID_HANDLE_VALUE, not null, so a null test misses it.
HDEVINFO SetupDiCreateDeviceInfoList(const GUID* classGuid, HWND parent);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet);
// To learn the size, call with a null buffer of size 0: it fails with ERROR_INSUFFICIENT_BUFFER
// and sets requiredSize in bytes.
BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData, DWORD property,
                                       PDWORD propertyRegDataType, PBYTE propertyBuffer, DWORD propertyBufferSize,
                                       PDWORD requiredSize);
// The present interfaces of one class (DIGCF_DEVICEINTERFACE), as they stand when the set is made.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
// Count memberIndex up from 0 until the call returns FALSE with ERROR_NO_MORE_ITEMS; another error
// is a real failure.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData, const GUID* interfaceClassGuid,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA deviceInterfaceData);
// Usually called twice: first without a detail buffer to get requiredSize, then with a block of
// that size whose cbSize holds the fixed part's size, not the block's.
BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO deviceInfoSet, PSP_DEVICE_INTERFACE_DATA deviceInterfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W deviceInterfaceDetailData,
                                      DWORD deviceInterfaceDetailDataSize, PDWORD requiredSize,
                                      PSP_DEVINFO_DATA deviceInfoData);
