// Puts a line of text on a DC's surface with its font and text colour: grey anti-aliased glyphs
// blended over what is there, alpha 0 where ink falls.
#pragma once

#include <string_view>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SizedFont.h"

namespace platform {

// The DC's font at its device size (the system font when none is usable): under a scaled mapping
// mode the font's height is in logical units.
SizedFont& FontOf(DeviceContext& dc);

// Whether the DC's font turns its text a quarter anticlockwise (escapement 900).
bool TurnedText(const DeviceContext& dc);

// `topLeft` is the line's top-left corner on the surface; only pixels inside `clip` change.
// When the DC's background mode is OPAQUE, the line's cell is filled with the background colour
// first. `underline` is the index of a character to underline, or -1. Turned text runs upward
// from `topLeft`, the tops of its characters to the left.
void PaintTextLine(DeviceContext& dc, POINT topLeft, std::u16string_view text, const Region& clip, int underline = -1);

}  // namespace platform
