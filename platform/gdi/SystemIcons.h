// The machine's own icons, which LoadIconW hands out for a null module: drawn at any size as flat
// shapes with a bold mark, so message boxes and windows without icons of their own show one.
#pragma once

#include <optional>

#include "platform/gdi/Surface.h"

namespace platform {

// Premultiplied pixels of the icon with the given IDI_ ordinal, or nothing for an unknown one.
std::optional<Surface> SystemIconPicture(WORD ordinal, int size);

}  // namespace platform
