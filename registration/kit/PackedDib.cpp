/*
 * Checks a DIB from front to back: header length, header fields, colour count, then the extent of
 * table and pixels. A filled PackedDib is returned only when each step passes. CheckFile tests and
 * skips the file header, then hands the rest to Check. The order matters, because later reads and
 * sums depend on limits set earlier.
 */
#include "registration/kit/PackedDib.h"

#include "win/byteorder.h"
#include "win/gdi.h"

namespace {

constexpr DWORD kInfoSize = 40;
constexpr DWORD kLargestSize = 124;
// Headers this long carry the three bit-field masks themselves.
constexpr DWORD kMasksInHeader = 52;
constexpr std::size_t kMaskBytes = 12;

template <class Integer>
Integer At(std::span<const BYTE> bytes, std::size_t offset) {
  return platform::GetLittleEndian<Integer>(bytes.data() + offset);
}

bool ValidDepth(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

std::optional<PackedDib> PackedDib::Check(std::span<const BYTE> bytes) {
  if (bytes.size() < sizeof(DWORD)) return std::nullopt;
  PackedDib dib;
  dib.headerSize_ = At<DWORD>(bytes, 0);
  const bool core = dib.headerSize_ == kCoreSize;
  if (!core && (dib.headerSize_ < kInfoSize || dib.headerSize_ > kLargestSize)) return std::nullopt;
  // Must come before the field reads, since At checks no bounds. The furthest reads end at byte 12
  // of a core header and byte 36 of a longer one, within the sizes accepted above.
  if (dib.headerSize_ > bytes.size()) return std::nullopt;

  WORD planes = 0;
  DWORD compression = BI_RGB;
  DWORD used = 0;
  if (core) {
    dib.width_ = At<WORD>(bytes, 4);
    dib.height_ = At<WORD>(bytes, 6);
    planes = At<WORD>(bytes, 8);
    dib.bitCount_ = At<WORD>(bytes, 10);
  } else {
    dib.width_ = At<LONG>(bytes, 4);
    dib.height_ = At<LONG>(bytes, 8);
    planes = At<WORD>(bytes, 12);
    dib.bitCount_ = At<WORD>(bytes, 14);
    compression = At<DWORD>(bytes, 16);
    used = At<DWORD>(bytes, 32);
  }
  const bool fields = compression == BI_BITFIELDS;
  if (dib.width_ <= 0 || dib.height_ == 0 || planes != 1 || !ValidDepth(dib.bitCount_)) return std::nullopt;
  if (compression != BI_RGB && !(fields && (dib.bitCount_ == 16 || dib.bitCount_ == 32))) return std::nullopt;
  // Header sizes 41 to 51 are refused with bit fields: the masks are expected either after exactly
  // 40 bytes or inside at least 52.
  if (fields && dib.headerSize_ != kInfoSize && dib.headerSize_ < kMasksInHeader) return std::nullopt;

  if (dib.bitCount_ <= 8) {
    // At 4 bits the full table has 16 entries: a count of 0 means 16, and 17 is refused.
    const DWORD full = DWORD{1} << dib.bitCount_;
    if (used > full) return std::nullopt;
    dib.colours_ = used != 0 ? used : full;
  } else {
    dib.colours_ = used;
  }
  // Core headers use 3-byte entries, the others 4. The 64-bit product cannot wrap even for the
  // largest count, which is unbounded above 8 bits.
  std::uint64_t table = std::uint64_t{dib.colours_} * (core ? 3 : 4);
  if (fields && dib.headerSize_ == kInfoSize) table += kMaskBytes;
  const std::uint64_t pixels = dib.headerSize_ + table;

  // Negated in 64 bits because the lowest LONG has no positive counterpart.
  const std::uint64_t rows = dib.height_ < 0 ? -static_cast<std::int64_t>(dib.height_) : dib.height_;
  // Rounds each row up to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
  // bytes.
  const std::uint64_t stride = (static_cast<std::uint64_t>(dib.width_) * dib.bitCount_ + 31) / 32 * 4;
  dib.imageBytes_ = stride * rows;
  // The first comparison keeps the subtraction in the second from wrapping below zero.
  if (pixels > bytes.size() || dib.imageBytes_ > bytes.size() - pixels) return std::nullopt;
  dib.pixelOffset_ = static_cast<std::size_t>(pixels);
  return dib;
}

std::optional<PackedDib> PackedDib::CheckFile(std::span<const BYTE> bytes) {
  if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  return Check(bytes.subspan(kFileHeaderSize));
}
