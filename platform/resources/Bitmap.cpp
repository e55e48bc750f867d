/*
 * Checks a bitmap held in memory and describes it without copying: the colour table and pixel
 * spans in the result point into the caller's data, which must outlive them. ParseBitmap reads the
 * fields in stored order through one ByteReader, so a header cut short shows in a single Ok()
 * test. Table and pixel sizes are then worked out and compared with the bytes that remain.
 */
#include "platform/resources/Bitmap.h"

#include <cstdint>

#include "platform/resources/ByteReader.h"

namespace platform {
namespace {

constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
constexpr size_t kMaskBytes = 12;

bool ValidDepth(WORD bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

bool ValidCompression(DWORD compression, WORD bitCount) {
  switch (compression) {
    case BI_RGB: return true;
    case BI_RLE8: return bitCount == 8;
    case BI_RLE4: return bitCount == 4;
    case BI_BITFIELDS: return bitCount == 16 || bitCount == 32;
    default: return false;
  }
}

}  // namespace

std::optional<BitmapInfo> ParseBitmap(std::span<const BYTE> data, int heightDivisor) {
  BitmapInfo info;
  ByteReader reader(data);
  info.headerSize = reader.Dword();
  const bool core = info.headerSize == kCoreHeaderSize;
  if (!core && (info.headerSize < kInfoHeaderSize || info.headerSize > data.size())) return std::nullopt;
  int64_t height = 0;
  DWORD imageSize = 0;
  if (core) {
    info.width = reader.Word();
    height = reader.Word();
    info.planes = reader.Word();
    info.bitCount = reader.Word();
  } else {
    info.width = static_cast<LONG>(reader.Dword());
    height = static_cast<LONG>(reader.Dword());
    info.planes = reader.Word();
    info.bitCount = reader.Word();
    info.compression = reader.Dword();
    imageSize = reader.Dword();
    reader.Skip(8);  // resolution
    info.colorsUsed = reader.Dword();
    // 36 bytes are consumed by now: a 40-byte header leaves 4 to skip, a longer one its extra
    // fields too.
    reader.Skip(info.headerSize - 36);
  }
  if (!reader.Ok() || info.width <= 0 || height == 0 || info.planes != 1 || !ValidDepth(info.bitCount) ||
      !ValidCompression(info.compression, info.bitCount) || heightDivisor < 1)
    return std::nullopt;
  info.topDown = height < 0;
  const bool compressed = info.compression == BI_RLE8 || info.compression == BI_RLE4;
  if (info.topDown && compressed) return std::nullopt;
  // Negated in 64 bits, as the lowest LONG has no positive counterpart in 32.
  const int64_t rows = (height < 0 ? -height : height);
  if (rows % heightDivisor != 0) return std::nullopt;
  info.height = static_cast<LONG>(rows / heightDivisor);

  if (info.bitCount <= 8) {
    // At 4 bits the table has at most 16 entries, and a stored 0 means all 16. Deeper images keep
    // the stored count, even 0.
    const DWORD full = DWORD{1} << info.bitCount;
    if (info.colorsUsed == 0) info.colorsUsed = full;
    if (info.colorsUsed > full) return std::nullopt;
  }
  size_t tableSize = size_t{info.colorsUsed} * (core ? 3 : 4);
  if (info.compression == BI_BITFIELDS && info.headerSize == kInfoHeaderSize) tableSize += kMaskBytes;
  if (tableSize > reader.Remaining()) return std::nullopt;
  info.colorTable = reader.Bytes(tableSize);

  // Rows are padded to four bytes: 5 pixels of 24 bits make 120 bits, so 16 bytes.
  info.stride = ((static_cast<uint64_t>(info.width) * info.bitCount + 31) / 32) * 4;
  // Run-length rows vary in size, so their total comes from the header; 0 there is refused.
  const uint64_t bitsSize = compressed ? imageSize : static_cast<uint64_t>(info.stride) * static_cast<uint64_t>(info.height);
  if (bitsSize == 0 || bitsSize > reader.Remaining()) return std::nullopt;
  info.bits = reader.Bytes(static_cast<size_t>(bitsSize));
  if (!reader.Ok()) return std::nullopt;
  return info;
}

}  // namespace platform
