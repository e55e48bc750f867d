// SetupAPI entry points over the machine's device tree.
#include <algorithm>

#include "platform/devices/DeviceTree.h"
#include "win/errors.h"

namespace {

platform::DeviceTree& Tree() { return platform::Machine::Current().Get<platform::DeviceTree>(); }

constexpr DWORD ERROR_INVALID_REG_PROPERTY = 0xE0000209u;

}  // namespace

HDEVINFO SetupDiCreateDeviceInfoList(const GUID* /*classGuid*/, HWND /*parent*/) { return Tree().CreateInfoSet(); }

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet) {
  if (!Tree().DestroyInfoSet(deviceInfoSet)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData, DWORD property,
                                       PDWORD propertyRegDataType, PBYTE propertyBuffer, DWORD propertyBufferSize,
                                       PDWORD requiredSize) {
  auto& tree = Tree();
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
  if (propertyRegDataType != nullptr) *propertyRegDataType = value->type;
  if (requiredSize != nullptr) *requiredSize = size;
  if (propertyBufferSize < size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy(value->data.begin(), value->data.end(), propertyBuffer);
  return TRUE;
}
