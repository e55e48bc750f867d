// The parts of a packed DIB (header, colour table, pixels) in bytes nobody vouches for: BMP
// files and bitmap resources. Accepted: a 12-byte core header or one of 40 to 124 bytes; one
// plane of 1, 4, 8, 16, 24 or 32 bits; uncompressed, or bit fields at 16 and 32 bits (the masks
// after a 40-byte header, inside a longer one); a nonzero size; a colour table of biClrUsed
// entries (at most 2^bits) or, when that is 0, 2^bits entries up to 8 bits and none above;
// table and pixels inside the bytes. The header's own image size is not trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "win/types.h"

class PackedDib {
 public:
  static constexpr std::size_t kFileHeaderSize = 14;

  // Nothing when the bytes hold no accepted DIB.
  static std::optional<PackedDib> Check(std::span<const BYTE> bytes);
  // A BMP file image: "BM", the file header, then a DIB that runs to the end of the bytes.
  static std::optional<PackedDib> CheckFile(std::span<const BYTE> bytes);

  bool IsCore() const { return headerSize_ == kCoreSize; }
  DWORD HeaderSize() const { return headerSize_; }
  LONG Width() const { return width_; }
  // Rows; the header's sign says the direction.
  LONG Height() const { return height_; }
  WORD BitCount() const { return bitCount_; }
  // Entries of the colour table (masks not counted).
  DWORD Colours() const { return colours_; }
  // Where the pixels begin, from the header's start.
  std::size_t PixelOffset() const { return pixelOffset_; }
  // The bytes of the pixels: whole rows of 32-bit aligned lines.
  std::uint64_t ImageBytes() const { return imageBytes_; }

 private:
  static constexpr DWORD kCoreSize = 12;

  DWORD headerSize_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
  WORD bitCount_ = 0;
  DWORD colours_ = 0;
  std::size_t pixelOffset_ = 0;
  std::uint64_t imageBytes_ = 0;
};
