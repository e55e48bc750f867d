// StretchDIBits and SetDIBitsToDevice: a caller's DIB, checked by the DIB reader, onto a DC.
// Source rectangles count rows from the picture's bottom for bottom-up DIBs, as Windows does.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibReader.h"
#include "platform/gdi/Raster.h"
#include "win/byteorder.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

constexpr DWORD kCoreHeaderSize = 12;

// The caller's header, table and `lines` scan lines as one packed DIB whose height says `lines`
// (its direction kept); empty when the header is refused.
std::vector<BYTE> PackedCopy(const BITMAPINFO* info, const void* bits, std::size_t lines) {
  const std::size_t header = platform::DibHeaderBytes(info);
  const std::size_t pixels = platform::DibLineBytes(info, lines);
  if (header == 0 || pixels == 0 || bits == nullptr) return {};
  std::vector<BYTE> packed(header + pixels);
  std::memcpy(packed.data(), info, header);
  std::memcpy(packed.data() + header, bits, pixels);
  if (platform::GetLittleEndian<DWORD>(packed.data()) == kCoreHeaderSize) {
    platform::PutLittleEndian<WORD>(packed.data() + 6, static_cast<WORD>(lines));
  } else {
    const LONG height = static_cast<LONG>(platform::GetLittleEndian<DWORD>(packed.data() + 8));
    platform::PutLittleEndian<LONG>(packed.data() + 8, height < 0 ? -static_cast<LONG>(lines) : static_cast<LONG>(lines));
  }
  return packed;
}

// The rows a header gives its picture, and whether they run bottom-up.
bool PictureRows(const BITMAPINFO* info, long long& rows, bool& bottomUp) {
  if (platform::DibHeaderBytes(info) == 0) return false;
  const auto* h = reinterpret_cast<const BYTE*>(info);
  if (platform::GetLittleEndian<DWORD>(h) == kCoreHeaderSize) {
    rows = platform::GetLittleEndian<WORD>(h + 6);
    bottomUp = true;
  } else {
    const LONG height = static_cast<LONG>(platform::GetLittleEndian<DWORD>(h + 8));
    rows = height < 0 ? -static_cast<long long>(height) : height;
    bottomUp = height > 0;
  }
  return rows > 0;
}

// Picture rows [top, top + height) of a DIB whose source y counts from `bottomUp`'s origin.
long long TopRow(long long rows, bool bottomUp, long long ySrc, long long height) {
  return bottomUp ? rows - ySrc - height : ySrc;
}

// A rectangle from 64-bit sums; none when a side leaves the coordinate range.
std::optional<RECT> MakeRect(long long left, long long top, long long width, long long height) {
  constexpr long long kLimit = 0x7FFFFFFF;
  const long long right = left + width;
  const long long bottom = top + height;
  for (long long v : {left, top, right, bottom})
    if (v < -kLimit || v > kLimit) return std::nullopt;
  return RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
}


}  // namespace

int SetStretchBltMode(HDC hdc, int mode) {
  auto dc = platform::FindDc(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

int GetStretchBltMode(HDC hdc) {
  auto dc = platform::FindDc(hdc);
  return dc ? dc->stretchMode : 0;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  auto dc = platform::FindDc(hdc);
  const std::optional<platform::PixelMerge> merge = platform::RopMerge(rop);
  long long rows = 0;
  bool bottomUp = true;
  if (!dc || !merge || iUsage != DIB_RGB_COLORS || DestWidth <= 0 || DestHeight <= 0 || SrcWidth <= 0 ||
      SrcHeight <= 0 || !PictureRows(lpbmi, rows, bottomUp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::vector<BYTE> packed = PackedCopy(lpbmi, lpBits, static_cast<std::size_t>(rows));
  const std::optional<platform::DibPicture> picture = platform::DecodePackedDib(packed);
  if (!picture) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::optional<RECT> from = MakeRect(xSrc, TopRow(rows, bottomUp, ySrc, SrcHeight), SrcWidth, SrcHeight);
  const std::optional<RECT> to = MakeRect(xDest, yDest, DestWidth, DestHeight);
  if (!from || !to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  platform::MapPixels(*dc->surface, dc->clip, dc->ToSurface(*to), picture->pixels, *from,
                      dc->monochrome ? platform::ToMonochrome(*merge) : *merge);
  return SrcHeight;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                      UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  auto dc = platform::FindDc(hdc);
  long long rows = 0;
  bool bottomUp = true;
  if (!dc || ColorUse != DIB_RGB_COLORS || !PictureRows(lpbmi, rows, bottomUp) || StartScan >= rows) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const long long lines = std::min<long long>(cLines, rows - StartScan);
  if (lines <= 0 || w == 0 || h == 0) return 0;
  const std::vector<BYTE> packed = PackedCopy(lpbmi, lpvBits, static_cast<std::size_t>(lines));
  const std::optional<platform::DibPicture> band = platform::DecodePackedDib(packed);
  if (!band) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The band holds scan lines StartScan onwards; its rows sit at these picture rows.
  const long long bandTop = bottomUp ? rows - StartScan - lines : StartScan;
  const std::optional<RECT> from = MakeRect(xSrc, TopRow(rows, bottomUp, ySrc, h) - bandTop, w, h);
  const std::optional<RECT> to = MakeRect(xDest, yDest, w, h);
  if (!from || !to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const platform::PixelMerge copy = *platform::RopMerge(SRCCOPY);
  platform::MapPixels(*dc->surface, dc->clip, dc->ToSurface(*to), band->pixels, *from,
                      dc->monochrome ? platform::ToMonochrome(copy) : copy);
  return static_cast<int>(lines);
}
