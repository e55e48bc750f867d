// The background of pages and of the wizard window: a bitmap, a colour below or around it, or
// the button-face colour while high contrast applies.
#pragma once

#include "win/gdi.h"

namespace PageBackground {
// Stretch the bitmap over the whole rectangle.
constexpr DWORD kStretch = 0x1;
// While high contrast applies, only the button-face colour.
constexpr DWORD kContrastFace = 0x2;
}  // namespace PageBackground

// Draws into the rectangle of the DC; bitmap and colour may be null. 0 without a DC, else 1.
int DrawPageBackground(HDC dc, HBITMAP bitmap, DWORD flags, const COLORREF* colour, const RECT& rect);
