/*
 * Turns the bytes of a BMP file or packed DIB into a top-down surface with alpha 0. DecodeBmpFile
 * drops the file header and hands the rest to DecodePackedDib, which parses, refuses what it
 * cannot draw, works out the colour channels and then decodes one scan line at a time.
 * DibHeaderBytes and DibLineBytes stay outside that path: they read sizes straight from a raw
 * header, and the second relies on the first to accept it.
 */
#include "platform/gdi/DibReader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "win/byteorder.h"

namespace platform {
namespace {

constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kLargestHeaderSize = 124;
constexpr std::size_t kMaskBytes = 12;
constexpr std::size_t kMasksInHeader = 52;  // headers this long carry the three masks themselves
// As for any bitmap: no picture beyond 256 MiB of pixels.
constexpr std::uint64_t kLargestPixels = (256ULL << 20) / 4;

// One colour channel of a 16- or 32-bit pixel: where its bits lie and how many there are.
struct Channel {
  int shift = 0;
  DWORD maximum = 0;  // 0 for an empty mask: the channel reads 0

  // Stretches the channel to 0..255, rounding down: a 5-bit value of 16 gives 16 * 255 / 31 = 131,
  // and 31 gives 255. The zero test also keeps an empty mask from dividing by zero.
  BYTE Read(DWORD pixel) const {
    return maximum == 0 ? 0 : static_cast<BYTE>(((pixel >> shift) & maximum) * 255 / maximum);
  }
};

std::optional<Channel> ChannelOf(DWORD mask) {
  // Tested first because countr_zero(0) is 32, and shifting a DWORD that far is undefined.
  if (mask == 0) return Channel{};
  const int shift = std::countr_zero(mask);
  const DWORD bits = mask >> shift;
  // Adding 1 to a single run of ones clears it: 0x7E0 becomes 0x3F, and 0x3F & 0x40 is 0. Mask 0x5
  // leaves 5 & 6 = 4 and is refused.
  if ((bits & (bits + 1)) != 0) return std::nullopt;  // not one run of ones
  return Channel{shift, bits};
}

using Masks = std::array<DWORD, 3>;

// Gives the masks in the order red, green, blue. With bit fields, a 40-byte header has them at the
// start of info.colorTable, one of 52 bytes or more at offset 40 inside itself, so `data` must
// begin at the header.
std::optional<Masks> MasksOf(const BitmapInfo& info, std::span<const BYTE> data) {
  if (info.compression == BI_RGB)
    return info.bitCount == 16 ? Masks{0x7C00, 0x03E0, 0x001F} : Masks{0xFF0000, 0x00FF00, 0x0000FF};
  const BYTE* at = nullptr;
  if (info.headerSize == kInfoHeaderSize && info.colorTable.size() >= kMaskBytes)
    at = info.colorTable.data();
  else if (info.headerSize >= kMasksInHeader)
    at = data.data() + kInfoHeaderSize;
  if (at == nullptr) return std::nullopt;
  return Masks{GetLittleEndian<DWORD>(at), GetLittleEndian<DWORD>(at + 4), GetLittleEndian<DWORD>(at + 8)};
}

std::vector<Bgra> ColoursOf(const BitmapInfo& info) {
  std::vector<Bgra> colours;
  if (info.bitCount > 8) return colours;
  const std::size_t entry = info.headerSize == kCoreHeaderSize ? 3 : 4;
  // An entry cut short at the end of the table is dropped.
  for (std::size_t i = 0; i + entry <= info.colorTable.size(); i += entry) {
    const BYTE* c = info.colorTable.data() + i;
    colours.push_back(Bgra{c[0], c[1], c[2], 0});
  }
  return colours;
}

void DecodeIndexed(const BitmapInfo& info, const std::vector<Bgra>& colours, Surface& out, int row, const BYTE* line) {
  const int bits = info.bitCount;
  const int perByte = 8 / bits;
  const int mask = (1 << bits) - 1;
  for (int x = 0; x < info.width; ++x) {
    // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
    const int shift = 8 - bits * (x % perByte + 1);
    const std::size_t index = (line[x / perByte] >> shift) & mask;
    // An index past a short table reads as black, as Windows draws it.
    out.At(x, row) = index < colours.size() ? colours[index] : Bgra{};
  }
}

void DecodeDirect(const BitmapInfo& info, const std::array<Channel, 3>& rgb, Surface& out, int row, const BYTE* line) {
  const int bytes = info.bitCount / 8;
  for (int x = 0; x < info.width; ++x) {
    const BYTE* p = line + static_cast<std::size_t>(x) * bytes;
    if (info.bitCount == 24) {
      out.At(x, row) = Bgra{p[0], p[1], p[2], 0};
      continue;
    }
    const DWORD pixel = info.bitCount == 16 ? GetLittleEndian<WORD>(p) : GetLittleEndian<DWORD>(p);
    // `rgb` runs red, green, blue while Bgra starts with blue, hence the reversed indexes.
    out.At(x, row) = Bgra{rgb[2].Read(pixel), rgb[1].Read(pixel), rgb[0].Read(pixel), 0};
  }
}

}  // namespace

std::optional<DibPicture> DecodePackedDib(std::span<const BYTE> data) {
  std::optional<BitmapInfo> parsed = ParseBitmap(data);
  if (!parsed) return std::nullopt;
  const BitmapInfo& info = *parsed;
  // Refused before the surface is allocated. The product is taken in 64 bits so that it does not
  // wrap at 32 and slip under the limit.
  if (info.headerSize > kLargestHeaderSize || (info.compression != BI_RGB && info.compression != BI_BITFIELDS) ||
      static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.height) > kLargestPixels)
    return std::nullopt;
  std::array<Channel, 3> rgb{};
  // 24-bit pixels are copied as they are and smaller ones go through the colour table, so `rgb`
  // stays empty for them.
  if (info.bitCount == 16 || info.bitCount == 32) {
    const std::optional<Masks> masks = MasksOf(info, data);
    if (!masks) return std::nullopt;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
      const std::optional<Channel> channel = ChannelOf((*masks)[i]);
      if (!channel) return std::nullopt;
      rgb[i] = *channel;
    }
  }
  DibPicture picture{info, ColoursOf(info), Surface(info.width, info.height)};
  for (int line = 0; line < info.height; ++line) {
    const BYTE* bits = info.bits.data() + static_cast<std::size_t>(line) * info.stride;
    const int row = info.topDown ? line : info.height - 1 - line;
    if (info.bitCount <= 8)
      DecodeIndexed(info, picture.colours, picture.pixels, row, bits);
    else
      DecodeDirect(info, rgb, picture.pixels, row, bits);
  }
  return picture;
}

std::optional<DibPicture> DecodeBmpFile(std::span<const BYTE> data) {
  if (data.size() < kBmpFileHeaderSize || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  return DecodePackedDib(data.subspan(kBmpFileHeaderSize));
}

std::size_t DibHeaderBytes(const void* info) {
  if (info == nullptr) return 0;
  const auto* h = static_cast<const BYTE*>(info);
  const DWORD size = GetLittleEndian<DWORD>(h);
  if (size == kCoreHeaderSize) {
    // This header has no count of used colours, so the table is taken as full: 8 bits give 12 +
    // 256 * 3 = 780 bytes.
    const WORD bitCount = GetLittleEndian<WORD>(h + 10);
    return size + (bitCount <= 8 ? (std::size_t{1} << bitCount) * 3 : 0);
  }
  if (size < kInfoHeaderSize || size > kLargestHeaderSize) return 0;
  const WORD bitCount = GetLittleEndian<WORD>(h + 14);
  const DWORD compression = GetLittleEndian<DWORD>(h + 16);
  const DWORD used = GetLittleEndian<DWORD>(h + 32);
  std::size_t table = 0;
  if (bitCount <= 8) {
    if (bitCount == 0 || bitCount > 8) return 0;
    // A used count of 0 means a full table: 4 bits give 16 entries, so 40 + 16 * 4 = 104 bytes.
    const DWORD full = DWORD{1} << bitCount;
    if (used > full) return 0;
    table = std::size_t{used == 0 ? full : used} * 4;
  } else {
    table = std::size_t{used} * 4;
  }
  if (compression == BI_BITFIELDS && size == kInfoHeaderSize) table += kMaskBytes;
  return size + table;
}

std::size_t DibLineBytes(const void* info, std::size_t lines) {
  if (DibHeaderBytes(info) == 0) return 0;
  const auto* h = static_cast<const BYTE*>(info);
  const bool core = GetLittleEndian<DWORD>(h) == kCoreHeaderSize;
  const std::uint64_t width = core ? GetLittleEndian<WORD>(h + 4) : static_cast<std::uint64_t>(GetLittleEndian<DWORD>(h + 4));
  const WORD bitCount = GetLittleEndian<WORD>(h + (core ? 10 : 14));
  // Lines are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 = 16
  // bytes.
  const std::uint64_t stride = (width * bitCount + 31) / 32 * 4;
  if (stride == 0 || lines > kLargestPixels || stride * lines > kLargestPixels * 4) return 0;
  return static_cast<std::size_t>(stride * lines);
}

}  // namespace platform
