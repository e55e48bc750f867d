#include "Coinstaller/LocationInfo.h"

#include <vector>

#include "win/errors.h"
#include "win/registry.h"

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
  if (!SetupDiGetDeviceRegistryPropertyW(deviceInfoSet, deviceInfoData, SPDRP_LOCATION_INFORMATION, &type,
                                         buffer.data(), required, nullptr) ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return {};
  }
  std::u16string text;
  for (size_t i = 0; i + 1 < buffer.size(); i += 2) {
    char16_t c = static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
    if (c == u'\0') break;
    text.push_back(c);
  }
  return text;
}

}  // namespace coinst
