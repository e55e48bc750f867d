// The system colours: the classic scheme, or the high-contrast one while the screen's
// high-contrast setting is on.
#pragma once

#include "win/gdi.h"

namespace platform {

constexpr int kSysColourCount = 31;

// 0 for an index outside the table.
COLORREF SysColour(int index);

}  // namespace platform
