// The common control classes that InitCommonControlsEx registers for a program: each one is
// added, with the ICC_ groups that bring it in, when the library that implements it loads.
#pragma once

#include "win/user.h"

namespace platform {

struct CommonControlClass {
  CommonControlClass(DWORD groups, const WNDCLASSEXW& description);
};

}  // namespace platform
