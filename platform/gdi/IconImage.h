// The pixels of one RT_ICON image: a PNG, or colour rows (1, 4, 8, 24 or 32 bits) with a 1-bit
// mask. The result is premultiplied BGRA as AlphaBlend takes it; masked-out pixels are
// transparent black and the others opaque, unless 32-bit colour carries its own alpha.
#pragma once

#include <optional>
#include <span>

#include "platform/gdi/Surface.h"

namespace platform {

std::optional<Surface> DecodeIconImage(std::span<const BYTE> data);

}  // namespace platform
