// The panel's window shape: every pixel of its background art except the fully opaque ones of
// the colour key.
#pragma once

#include "speaker/panel/PngBitmap.h"
#include "win/user.h"

// RGB(198, 114, 242): background pixels of exactly this colour, opaque, lie outside the panel.
constexpr COLORREF kSkinColourKey = RGB(198, 114, 242);

// A new region the caller owns (for SetWindowRgn); null without a bitmap or when the region
// cannot be built.
HRGN RegionFromBitmap(const PngBitmap& holder, HWND window);
