// The skinned controls' fonts: a face at a point size taken at a fixed 96 pixels per inch, with the
// character set and precisions of the system's own font.
#pragma once

#include "win/gdi.h"

// No points: the system font's height.
HFONT CreateSkinFont(LPCWSTR face, int points, int weight, int italic, int underline);
