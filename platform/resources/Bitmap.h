// Device-independent bitmaps as RT_BITMAP and RT_ICON resources hold them: a BITMAPINFOHEADER
// (or the older 12-byte core header), the colour table and the pixels, without a file header.
#pragma once

#include <optional>
#include <span>

#include "win/types.h"

namespace platform {

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

struct BitmapInfo {
  DWORD headerSize = 0;
  LONG width = 0;
  LONG height = 0;  // rows of the image, positive; see topDown
  bool topDown = false;
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  DWORD colorsUsed = 0;              // entries in the colour table
  size_t stride = 0;                 // bytes per row, uncompressed
  std::span<const BYTE> colorTable;  // with the three masks for BI_BITFIELDS
  std::span<const BYTE> bits;
};

// Icon images store twice their height in the header (colour rows, then mask rows): they are read
// with heightDivisor 2, and `bits` then covers the colour rows only. Nothing when the header is
// not one of these forms or the colour table or pixels run past the end.
std::optional<BitmapInfo> ParseBitmap(std::span<const BYTE> data, int heightDivisor = 1);

}  // namespace platform
