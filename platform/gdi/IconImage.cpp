/*
 * Turns the bytes of one icon resource into a premultiplied surface. ParseIconImage splits them
 * first. An embedded PNG then goes through DecodePng, and anything else is read pixel by pixel
 * from colour rows, palette and mask. A failure at any stage gives nullopt, never a partly filled
 * surface.
 */
#include "platform/gdi/IconImage.h"

#include "platform/gdi/PngImage.h"
#include "platform/gdi/Raster.h"
#include "platform/resources/IconGroup.h"

namespace platform {

namespace {

std::optional<Surface> FromPng(std::span<const BYTE> data) {
  const auto png = DecodePng(data);
  if (!png) return std::nullopt;
  return PremultipliedSurface(*png);
}

// Bit `x` of a mask or palette row holding `bits` bits per pixel.
unsigned Field(const BYTE* row, int x, int bits) {
  // The leftmost pixel sits in the highest bits. With 4 bits, x = 3 gives bit 12, so byte 1 is
  // shifted by 8 - 4 - 4 = 0 and its low nibble is the result.
  const std::size_t bit = static_cast<std::size_t>(x) * bits;
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// 32-bit colour with any alpha is straight BGRA; without any, as in older icons, the mask alone
// decides what shows.
bool HasAlpha(const BitmapInfo& info) {
  if (info.bitCount != 32) return false;
  for (std::size_t i = 3; i < info.bits.size(); i += 4)
    if (info.bits[i] != 0) return true;
  return false;
}

std::optional<Surface> FromBitmap(const IconImage& image) {
  const BitmapInfo& info = image.color;
  constexpr int kLargestSide = 1024;
  constexpr DWORD kInfoHeader = 40;  // icons never use the old core header's 3-byte colours
  if (info.headerSize < kInfoHeader || info.compression != BI_RGB || info.bitCount == 16 || info.width > kLargestSide || info.height > kLargestSide)
    return std::nullopt;
  const int width = info.width;
  const int height = info.height;
  const bool alpha = HasAlpha(info);
  // Mask rows are padded to 32 bits: a width of 48 gives (48 + 31) / 32 * 4 = 8 bytes.
  const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  Surface surface(width, height);
  for (int y = 0; y < height; ++y) {
    // Bottom-up rows are flipped here: with height 32, y = 0 reads stored row 31. The mask shares
    // this row number.
    const int stored = info.topDown ? y : height - 1 - y;
    const BYTE* row = info.bits.data() + static_cast<std::size_t>(stored) * info.stride;
    const BYTE* mask = image.mask.empty() ? nullptr : image.mask.data() + static_cast<std::size_t>(stored) * maskStride;
    for (int x = 0; x < width; ++x) {
      if (!alpha && mask != nullptr && Field(mask, x, 1) != 0) continue;  // stays transparent
      const BYTE* colour = nullptr;
      if (info.bitCount >= 24) {
        colour = row + static_cast<std::size_t>(x) * (info.bitCount / 8);
      } else {
        const unsigned index = Field(row, x, info.bitCount);
        // An index past the palette rejects the whole image, but masked-out pixels are skipped
        // before this check.
        if (index >= info.colorsUsed) return std::nullopt;
        colour = info.colorTable.data() + static_cast<std::size_t>(index) * 4;
      }
      const BYTE a = alpha ? colour[3] : 255;
      surface.At(x, y) = Premultiplied(colour[2], colour[1], colour[0], a);
    }
  }
  return surface;
}

}  // namespace

std::optional<Surface> DecodeIconImage(std::span<const BYTE> data) {
  const auto image = ParseIconImage(data);
  if (!image) return std::nullopt;
  if (!image->png.empty()) return FromPng(image->png);
  return FromBitmap(*image);
}

}  // namespace platform
