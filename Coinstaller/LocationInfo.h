// The installed device's location-information text.
#pragma once

#include <string>

#include "win/setupapi.h"

namespace coinst {

// Empty when the property is missing, unreadable or not a string.
std::u16string ReadLocationInformation(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData);

}  // namespace coinst
