// Puts a line of text on a DC's surface with its font and text colour: grey anti-aliased glyphs
// blended over what is there, alpha 0 where ink falls.
#pragma once

#include <string_view>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SizedFont.h"

namespace platform {

// The DC's font (the system font when none is usable).
SizedFont& FontOf(DeviceContext& dc);

// `topLeft` is the line's top-left corner on the surface; only pixels inside `clip` change.
// When the DC's background mode is OPAQUE, the line's cell is filled with the background colour
// first. `underline` is the index of a character to underline, or -1.
void PaintTextLine(DeviceContext& dc, POINT topLeft, std::u16string_view text, const Region& clip, int underline = -1);

}  // namespace platform
