/*
 * Fetches one device registry property in two calls, the first without a buffer to learn its size
 * in bytes and the second to read the text with its type, and answers an empty string when a call
 * fails or the type is not text.
 */
#include "Coinstaller/LocationInfo.h"

#include <vector>

#include "win/errors.h"
#include "win/registry.h"
#include "win/text.h"

namespace coinst {

std::u16string ReadLocationInformation(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData) {
  DWORD required = 0;
  if (SetupDiGetDeviceRegistryPropertyW(deviceInfoSet, deviceInfoData, SPDRP_LOCATION_INFORMATION, nullptr, nullptr, 0,
                                        &required) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return {};
  }
  // One zeroed character more than reported, so text stored without a terminator still ends.
  std::vector<BYTE> buffer(static_cast<size_t>(required) + sizeof(WCHAR), 0);
  DWORD type = 0;
  // Only required bytes are offered, so the zeroed character after them is never overwritten.
  if (!SetupDiGetDeviceRegistryPropertyW(deviceInfoSet, deviceInfoData, SPDRP_LOCATION_INFORMATION, &type,
                                         buffer.data(), required, nullptr) ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return {};
  }
  return platform::WideTextFromBytes(buffer);
}

}  // namespace coinst
