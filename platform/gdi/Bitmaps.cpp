// Bitmaps: compatible, monochrome and loaded bitmaps, 32-bit DIB sections, SetDIBits and single
// pixels.
#include <algorithm>
#include <cstring>
#include <span>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibReader.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/resources.h"

namespace {

constexpr DWORD kSmallestHeader = 40;
constexpr DWORD kLargestHeader = 124;
constexpr WORD kBitsPerPixel = 32;
// No surface beyond 256 MiB: a size that large is a caller's mistake, not a picture.
constexpr long long kLargestPixels = (256LL << 20) / 4;

// Both sides come as 64-bit values, so the product of two ints cannot overflow. The signs are
// tested first because two negative sides would give a positive product. The limit is 67,108,864
// pixels: 8192 x 8192 just passes, 8193 x 8192 does not.
bool SizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width * height <= kLargestPixels;
}

// A 32-bit BI_RGB header in the sizes Windows accepts; nothing else is drawn here.
bool ValidHeader(const BITMAPINFO* info) {
  if (info == nullptr) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  return h.biSize >= kSmallestHeader && h.biSize <= kLargestHeader && h.biPlanes == 1 && h.biBitCount == kBitsPerPixel &&
         h.biCompression == BI_RGB && h.biWidth > 0 && h.biHeight != 0;
}

// Widened before the sign changes, because the lowest LONG has no positive LONG: a height of
// -2147483648 gives 2147483648 rows, which SizeAllowed then refuses.
long long Rows(const BITMAPINFOHEADER& h) { return h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight; }

// The pixels sit behind their own shared pointer, so a DC that takes this bitmap shares the
// surface instead of copying it.
HBITMAP AddBitmap(platform::Surface surface, bool dibSection, bool monochrome) {
  auto object = std::make_shared<platform::BitmapObject>(std::make_shared<platform::Surface>(std::move(surface)), dibSection);
  object->monochrome = monochrome;
  return static_cast<HBITMAP>(platform::GdiObjects::Current().Add(std::move(object)));
}

HBITMAP AddBitmap(int width, int height, bool bottomUp, bool dibSection, bool monochrome = false) {
  return AddBitmap(platform::Surface(width, height, bottomUp), dibSection, monochrome);
}

// A bitmap of a size that a caller asked for: 1 x 1 for a zero side, none beyond the limit.
HBITMAP AddSizedBitmap(int cx, int cy, bool monochrome) {
  // Must come before SizeAllowed, which refuses a zero side. A width of 0 with a height of -5 also
  // ends here.
  if (cx == 0 || cy == 0) return AddBitmap(1, 1, false, false, monochrome);
  if (!SizeAllowed(cx, cy)) {
    // With zero sides gone, a refusal means either a negative side or too many pixels: 10000 x
    // 10000 reports ERROR_NOT_ENOUGH_MEMORY.
    SetLastError(cx < 0 || cy < 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return AddBitmap(cx, cy, false, false, monochrome);
}

constexpr UINT kMonochromeBits = 1;

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return nullptr;
  return AddSizedBitmap(cx, cy, dc->monochrome);
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nPlanes != 1 || (nBitCount != kMonochromeBits && nBitCount != kBitsPerPixel)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool monochrome = nBitCount == kMonochromeBits;
  const HBITMAP bitmap = AddSizedBitmap(nWidth, nHeight, monochrome);
  // Past this line both sides are positive and equal to the surface's, so the size_t casts below
  // are exact. A zero side made a 1 x 1 surface, for which the caller's bits hold no pixel.
  if (bitmap == nullptr || lpBits == nullptr || nWidth == 0 || nHeight == 0) return bitmap;
  platform::Surface& surface = *platform::GdiObjects::Current().Get<platform::BitmapObject>(bitmap)->surface;
  const auto* bytes = static_cast<const BYTE*>(lpBits);
  // Device-dependent rows: padded to 16 bits, top row first.
  const std::size_t stride = monochrome ? (static_cast<std::size_t>(nWidth) + 15) / 16 * 2 : static_cast<std::size_t>(nWidth) * 4;
  for (int y = 0; y < nHeight; ++y) {
    // A 1-bit row of 17 pixels takes (17 + 15) / 16 * 2 = 4 bytes, so row 3 starts at byte 12. At
    // 32 bits the row needs no padding.
    const BYTE* row = bytes + static_cast<std::size_t>(y) * stride;
    if (!monochrome) {
      std::memcpy(surface.Row(y), row, stride);
      continue;
    }
    // The highest bit of a byte is its leftmost pixel: x = 10 reads bit 5 of byte 1.
    for (int x = 0; x < nWidth; ++x) surface.At(x, y) = platform::MonoPixel(((row[x / 8] >> (7 - x % 8)) & 1) != 0);
  }
  return bitmap;
}

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  const HRSRC resource = FindResourceW(hInstance, lpBitmapName, RT_BITMAP);
  if (resource == nullptr) return nullptr;
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, resource)));
  const std::size_t size = SizeofResource(hInstance, resource);
  // Stays empty both when the resource has no data and when its DIB cannot be decoded, so the two
  // share one error below.
  std::optional<platform::DibPicture> picture;
  if (data != nullptr) picture = platform::DecodePackedDib(std::span<const BYTE>(data, size));
  if (!picture) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  platform::Surface& pixels = picture->pixels;
  const bool monochrome = picture->info.bitCount == kMonochromeBits;
  // Passing each pixel through MonoBit and MonoPixel leaves only MonoPixel's two values on the
  // surface, the same ones CreateBitmap writes for 1-bit input.
  if (monochrome)
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x) pixels.At(x, y) = platform::MonoPixel(platform::MonoBit(pixels.At(x, y)));
  return AddBitmap(std::move(pixels), false, monochrome);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD offset) {
  (void)offset;  // only without a file mapping
  // Cleared before any check, so that each failure below leaves the caller a null pointer.
  if (ppvBits != nullptr) *ppvBits = nullptr;
  if ((hdc != nullptr && !platform::FindDc(hdc)) || !ValidHeader(pbmi) || usage != DIB_RGB_COLORS ||
      hSection != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  // ValidHeader has already ruled out a zero or negative width and a zero height, so only an
  // oversized picture fails here.
  if (!SizeAllowed(h.biWidth, Rows(h))) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The row count fits an int because SizeAllowed has bounded it.
  const HBITMAP bitmap = AddBitmap(h.biWidth, static_cast<int>(Rows(h)), h.biHeight > 0, true);
  if (ppvBits != nullptr)
    *ppvBits = platform::GdiObjects::Current().Get<platform::BitmapObject>(bitmap)->surface->Bits();
  return bitmap;
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  (void)hdc;  // the colour table would need it; 32-bit pixels have none
  auto bitmap = platform::GdiObjects::Current().Get<platform::BitmapObject>(hbm);
  if (!bitmap || lpBits == nullptr || !ValidHeader(lpbmi) || ColorUse != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  platform::Surface& surface = *bitmap->surface;
  const long long rows = Rows(h);
  const bool bottomUp = h.biHeight > 0;
  // Columns beyond the surface are dropped, and surface columns beyond the picture keep their
  // pixels. The stride below still uses the header's full width, or later rows would be read from
  // the wrong place.
  const int width = std::min<int>(h.biWidth, surface.Width());
  const auto* source = static_cast<const BYTE*>(lpBits);
  const std::size_t stride = static_cast<std::size_t>(h.biWidth) * sizeof(platform::Bgra);
  int copied = 0;
  // Scan line k of the source: the picture's row from the bottom for a bottom-up DIB.
  for (long long line = start; line < static_cast<long long>(start) + cLines && line < rows; ++line) {
    const long long row = bottomUp ? rows - 1 - line : line;
    if (row >= surface.Height()) continue;
    std::memcpy(surface.Row(static_cast<int>(row)), source + static_cast<std::size_t>(line - start) * stride,
                static_cast<std::size_t>(width) * sizeof(platform::Bgra));
    ++copied;
  }
  return copied;
}

namespace {

// Null stands for an unknown DC and for a point outside the surface or the clip alike. The pointer
// leads into the DC's surface, so use it at once and do not keep it.
platform::Bgra* PixelAt(HDC hdc, int x, int y) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return nullptr;
  const POINT p = dc->ToSurface(POINT{x, y});
  if (!dc->surface->Contains(p.x, p.y) || !dc->clip.Contains(p.x, p.y)) return nullptr;
  return &dc->surface->At(p.x, p.y);
}

}  // namespace

COLORREF GetPixel(HDC hdc, int x, int y) {
  const platform::Bgra* pixel = PixelAt(hdc, x, y);
  return pixel != nullptr ? platform::ColourOf(*pixel) : CLR_INVALID;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  platform::Bgra* pixel = PixelAt(hdc, x, y);
  if (pixel == nullptr) return static_cast<COLORREF>(-1);
  *pixel = platform::DrawColour(color);
  // The result is the requested colour without its high byte, not a value read back from the
  // surface.
  return color & 0xFFFFFF;
}
