/*
 * Reads an icon directory, picks the entry that best suits a wanted size, and splits one icon's
 * data into its parts. The entry's iconId ties the steps together: it names the image whose bytes
 * go to ParseIconImage. The resulting spans point into those bytes, so they must stay alive as
 * long as the image is used.
 */
#include "platform/resources/IconGroup.h"

#include <algorithm>

#include "platform/resources/ByteReader.h"

namespace platform {
namespace {

constexpr WORD kIconType = 1;
constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// One byte cannot hold 256, so it is stored as 0.
int Dimension(BYTE stored) { return stored == 0 ? 256 : stored; }

}  // namespace

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const BYTE> data) {
  ByteReader reader(data);
  const WORD reserved = reader.Word();
  const WORD type = reader.Word();
  const WORD count = reader.Word();
  if (!reader.Ok() || reserved != 0 || type != kIconType) return std::nullopt;
  std::vector<IconGroupEntry> group;
  for (WORD i = 0; i < count && reader.Ok(); ++i) {
    IconGroupEntry entry;
    entry.width = Dimension(reader.Byte());
    entry.height = Dimension(reader.Byte());
    entry.colorCount = reader.Byte();
    reader.Byte();  // reserved
    entry.planes = reader.Word();
    entry.bitCount = reader.Word();
    entry.bytesInResource = reader.Dword();
    entry.iconId = reader.Word();
    group.push_back(entry);
  }
  if (!reader.Ok()) return std::nullopt;
  return group;
}

// An exact size wins, at its greatest depth; next the narrowest entry that covers the request,
// then the widest of all. With square icons of 16, 32 and 48, asking for 24 gives 32 and asking
// for 64 gives 48. Ties keep the earlier entry, and an empty group gives nothing.
std::optional<IconGroupEntry> ChooseIcon(const std::vector<IconGroupEntry>& group, int cx, int cy) {
  const IconGroupEntry* exact = nullptr;
  const IconGroupEntry* larger = nullptr;
  const IconGroupEntry* largest = nullptr;
  for (const IconGroupEntry& e : group) {
    if (e.width == cx && e.height == cy && (exact == nullptr || e.bitCount > exact->bitCount)) exact = &e;
    if (e.width >= cx && e.height >= cy && (larger == nullptr || e.width < larger->width)) larger = &e;
    if (largest == nullptr || e.width > largest->width) largest = &e;
  }
  const IconGroupEntry* chosen = exact != nullptr ? exact : larger != nullptr ? larger : largest;
  if (chosen == nullptr) return std::nullopt;
  return *chosen;
}

std::optional<IconImage> ParseIconImage(std::span<const BYTE> data) {
  IconImage image;
  if (data.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin())) {
    // PNG data is handed on whole and undecoded, with the colour and mask fields left unset.
    image.png = data;
    return image;
  }
  std::optional<BitmapInfo> color = ParseBitmap(data, 2);
  if (!color) return std::nullopt;
  image.color = *color;
  // The mask follows the colour rows: one bit per pixel, rows padded to four bytes.
  const size_t maskStart = static_cast<size_t>(color->bits.data() + color->bits.size() - data.data());
  // A width of 48 needs 8 bytes per mask row, so 48 rows take 384.
  const size_t maskStride = ((static_cast<size_t>(color->width) + 31) / 32) * 4;
  const size_t maskSize = maskStride * static_cast<size_t>(color->height);
  // Only a 32-bit image may lack its mask, which then stays empty; at other depths the icon is
  // refused.
  if (maskSize <= data.size() - maskStart)
    image.mask = data.subspan(maskStart, maskSize);
  else if (color->bitCount != 32)
    return std::nullopt;
  return image;
}

}  // namespace platform
