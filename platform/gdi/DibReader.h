// Device-independent bitmaps as pixels, from bytes the caller does not vouch for: BMP files,
// bitmap resources and the header-plus-bits pairs the DIB drawing calls take. The header, table
// and pixels are checked by the resource reader's ParseBitmap; here only uncompressed pictures of
// at most 124-byte headers and contiguous bit-field masks are drawn, the rest is refused.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/Surface.h"
#include "platform/resources/Bitmap.h"

namespace platform {

struct DibPicture {
  BitmapInfo info;           // spans into the bytes decoded
  std::vector<Bgra> colours;  // the colour table (alpha 0); empty above 8 bits
  Surface pixels{1, 1};      // top-down, alpha 0
};

// A packed DIB: header, colour table, pixels.
std::optional<DibPicture> DecodePackedDib(std::span<const BYTE> data);

// A BMP file image: "BM", the 14-byte file header, then a packed DIB that runs to the end of the
// bytes (the header's size and offset fields are not trusted).
constexpr std::size_t kBmpFileHeaderSize = 14;
std::optional<DibPicture> DecodeBmpFile(std::span<const BYTE> data);

// The bytes a header at `info` claims for itself and its colour table (masks included), read from
// the header alone; 0 when the header is none of the accepted forms. For callers that pass a
// header without its length.
std::size_t DibHeaderBytes(const void* info);
// The bytes of `lines` scan lines of that header's picture; 0 when refused.
std::size_t DibLineBytes(const void* info, std::size_t lines);

}  // namespace platform
