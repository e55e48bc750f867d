// How the standard controls draw themselves on WM_PAINT.
#pragma once

#include "win/user.h"

namespace platform {

void PaintButton(HWND hwnd);
void PaintStatic(HWND hwnd);

}  // namespace platform
