// SetupAPI entry points over the machine's device tree.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/devices/DeviceTree.h"
#include "win/errors.h"

using platform::MachineDeviceTree;

// Both arguments are ignored, so the set starts out with no class and no parent window tied to it.
// The caller ends it with SetupDiDestroyDeviceInfoList.
HDEVINFO SetupDiCreateDeviceInfoList(const GUID* /*classGuid*/, HWND /*parent*/) { return MachineDeviceTree().CreateInfoSet(); }

// The tree decides whether the handle is live. Destroying the same set twice therefore fails the
// second time with ERROR_INVALID_HANDLE.
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet) {
  if (!MachineDeviceTree().DestroyInfoSet(deviceInfoSet)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The checks run from the outside in: the set, the shape of the caller's blocks, the device's
// membership in the set, then the property number. Each has its own error code, so reordering them
// changes what a caller with two mistakes sees.
BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData, DWORD property,
                                       PDWORD propertyRegDataType, PBYTE propertyBuffer, DWORD propertyBufferSize,
                                       PDWORD requiredSize) {
  auto& tree = MachineDeviceTree();
  if (!tree.IsInfoSet(deviceInfoSet)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (deviceInfoData == nullptr || deviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA) ||
      (propertyBuffer == nullptr && propertyBufferSize != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!tree.InfoSetHolds(deviceInfoSet, deviceInfoData->DevInst)) {
    SetLastError(ERROR_NO_SUCH_DEVINST);
    return FALSE;
  }
  if (property >= SPDRP_MAXIMUM_PROPERTY) {
    SetLastError(ERROR_INVALID_REG_PROPERTY);
    return FALSE;
  }
  // This comes after the argument checks, so a call with bad arguments never reaches it. A nonzero
  // result becomes the last error and the property is not looked up.
  if (DWORD failure = tree.TakePropertyReadFailure(); failure != 0) {
    SetLastError(failure);
    return FALSE;
  }
  auto value = tree.GetProperty(deviceInfoData->DevInst, property);
  if (!value) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const auto size = static_cast<DWORD>(value->data.size());
  // Type and size are reported before the buffer is measured. A caller can thus pass a null buffer
  // with size 0, get ERROR_INSUFFICIENT_BUFFER together with the size, and call again with enough
  // room.
  if (propertyRegDataType != nullptr) *propertyRegDataType = value->type;
  if (requiredSize != nullptr) *requiredSize = size;
  if (propertyBufferSize < size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // A null buffer gets this far only with size 0 and an empty value, and then there is nothing to
  // copy.
  std::copy(value->data.begin(), value->data.end(), propertyBuffer);
  return TRUE;
}

// Failure is reported as INVALID_HANDLE_VALUE, not null. The enumerator string and the parent
// window have no effect on the result.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR /*enumerator*/, HWND /*parent*/, DWORD flags) {
  // Only the interface form is served: a class's present interfaces.
  if ((flags & DIGCF_DEVICEINTERFACE) == 0 || (classGuid == nullptr && (flags & DIGCF_ALLCLASSES) == 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // A null class passes the check above only together with DIGCF_ALLCLASSES, so this branch is the
  // request for every class.
  if (classGuid == nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  auto& tree = MachineDeviceTree();
  HDEVINFO set = tree.CreateInfoSet();
  // The set is filled once, here. Enumeration later reads the set, so devices unplugged in the
  // meantime are still listed.
  tree.AddInterfacesToInfoSet(set, *classGuid);
  return set;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData, const GUID* interfaceClassGuid,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA deviceInterfaceData) {
  auto& tree = MachineDeviceTree();
  if (!tree.IsInfoSet(deviceInfoSet)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (interfaceClassGuid == nullptr || deviceInterfaceData == nullptr ||
      deviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Indexes count the interfaces of the asked class (and device) only.
  DWORD seen = 0;
  // Every call walks the whole set from the start, because the filters make memberIndex differ
  // from the position i. With interfaces of class A, B, A and memberIndex 1 for class A, i = 0
  // raises seen to 1, i = 1 is skipped, and i = 2 is returned.
  for (std::size_t i = 0;; ++i) {
    auto found = tree.InfoSetInterface(deviceInfoSet, i);
    if (!found) break;
    if (!(found->classGuid == *interfaceClassGuid)) continue;
    if (deviceInfoData != nullptr && found->node != deviceInfoData->DevInst) continue;
    if (seen++ != memberIndex) continue;
    deviceInterfaceData->InterfaceClassGuid = found->classGuid;
    deviceInterfaceData->Flags = SPINT_ACTIVE;
    // Reserved carries the position in the unfiltered set plus one, which is how
    // SetupDiGetDeviceInterfaceDetailW finds the interface again. The added one keeps 0 free to
    // mean a block that no enumeration has filled.
    deviceInterfaceData->Reserved = i + 1;
    return TRUE;
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return FALSE;
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO deviceInfoSet, PSP_DEVICE_INTERFACE_DATA deviceInterfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W deviceInterfaceDetailData,
                                      DWORD deviceInterfaceDetailDataSize, PDWORD requiredSize,
                                      PSP_DEVINFO_DATA deviceInfoData) {
  auto& tree = MachineDeviceTree();
  if (!tree.IsInfoSet(deviceInfoSet)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (deviceInterfaceData == nullptr || deviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ||
      deviceInterfaceData->Reserved == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto found = tree.InfoSetInterface(deviceInfoSet, deviceInterfaceData->Reserved - 1);
  if (!found) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  constexpr DWORD kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
  // The size covers the fixed part, the path and its terminator. With the path at offset 4, a path
  // of 10 characters needs 4 + 11 * 2 = 26 bytes.
  const DWORD needed = kPathOffset + static_cast<DWORD>((found->path.size() + 1) * sizeof(WCHAR));
  // A null block must come with size 0. A real one must hold at least the fixed part and a
  // terminator, 4 + 2 = 6 bytes, which also makes its cbSize readable below.
  if (deviceInterfaceDetailData == nullptr ? deviceInterfaceDetailDataSize != 0
                                           : deviceInterfaceDetailDataSize < kPathOffset + sizeof(WCHAR)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  // cbSize states the size of the declared structure, not of the caller's buffer. Both the packed
  // size and the compiler's sizeof are accepted, since padding can make the two differ.
  if (deviceInterfaceDetailData != nullptr && deviceInterfaceDetailData->cbSize != kPathOffset + sizeof(WCHAR) &&
      deviceInterfaceDetailData->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (requiredSize != nullptr) *requiredSize = needed;
  // The device block is filled before the buffer size is checked, so a call that only asks for the
  // size also learns the node. A node without a class gets GUID_NULL.
  if (deviceInfoData != nullptr) {
    if (deviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
      SetLastError(ERROR_INVALID_USER_BUFFER);
      return FALSE;
    }
    deviceInfoData->DevInst = found->node;
    deviceInfoData->ClassGuid = tree.ClassOf(found->node).value_or(GUID_NULL);
  }
  // A size query with a null block ends here, because needed is at least 6. Past this point the
  // block is not null and has room for the whole path.
  if (deviceInterfaceDetailDataSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The path is written through the block's bytes: it runs past the declared one-character array.
  auto* out = reinterpret_cast<BYTE*>(deviceInterfaceDetailData) + kPathOffset;
  for (char16_t c : found->path) {
    std::memcpy(out, &c, sizeof c);
    out += sizeof c;
  }
  const char16_t terminator = 0;
  std::memcpy(out, &terminator, sizeof terminator);
  return TRUE;
}
