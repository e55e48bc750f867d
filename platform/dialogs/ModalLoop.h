// The dialog manager's modal loop: the owner disabled, the dialog shown when the queue first
// goes idle (if it is not visible by then), messages through IsDialogMessageW until EndDialog or
// WM_QUIT.
#pragma once

#include <functional>

#include "win/user.h"

namespace platform {

// Runs a dialog made by `create` (null when it could not be) modally and destroys it; returns
// EndDialog's result, -1 when it was not made or WM_QUIT ended the loop (the quit is posted
// again). `firstIdle` runs once when the queue first has nothing to give.
INT_PTR RunModalDialog(HWND owner, const std::function<HWND(HWND owner)>& create,
                       const std::function<void(HWND dialog)>& firstIdle = nullptr);

}  // namespace platform
