// Dialog units: a template's coordinates in quarters of the dialog font's average character
// width and eighths of its height.
#pragma once

#include <optional>

#include "platform/resources/DialogTemplate.h"
#include "win/gdi.h"
#include "win/user.h"

namespace platform {

// The template font at the screen's dots per inch: -MulDiv(points, LOGPIXELSY, 72) pixels.
HFONT CreateDialogFont(const DialogFont& font);
// The font's average character width, (width of "A".."Z" "a".."z" / 26 + 1) / 2, and its
// height (tmHeight); the system font's for a null font.
SIZE BaseUnitsOf(HFONT font);
// Dialog units to pixels with these base units.
RECT DialogUnitsToPixels(const RECT& units, SIZE baseUnits);

}  // namespace platform
