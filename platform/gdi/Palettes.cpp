// Logical palettes on a screen of 32 bits per pixel: kept and selected, never realized.
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

constexpr WORD kPaletteVersion = 0x300;
constexpr WORD kLargestPalette = 256;

}  // namespace

// Rejects an empty palette as well as one above 256 entries, so a selected palette has at least
// one colour.
HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  if (plpal == nullptr || plpal->palVersion != kPaletteVersion || plpal->palNumEntries == 0 ||
      plpal->palNumEntries > kLargestPalette) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The entries run on past the one the structure declares.
  const PALETTEENTRY* first = plpal->palPalEntry;
  // The entries are copied, so the caller may free its structure once the call returns.
  std::vector<PALETTEENTRY> entries(first, first + plpal->palNumEntries);
  return static_cast<HPALETTE>(
      platform::GdiObjects::Current().Add(std::make_shared<platform::PaletteObject>(std::move(entries))));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
  (void)bForceBkgd;  // foreground and background are alike without realizing
  auto dc = platform::FindDc(hdc);
  if (!dc) return nullptr;
  // The handle is checked before the exchange, so a failed call leaves the DC's palette as it was.
  if (!platform::GdiObjects::Current().Get<platform::PaletteObject>(hPal)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::exchange(dc->palette, hPal);
}

// No entries are ever remapped, hence 0 for a valid DC.
UINT RealizePalette(HDC hdc) { return platform::FindDc(hdc) ? 0 : GDI_ERROR; }

UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries) {
  auto palette = platform::GdiObjects::Current().Get<platform::PaletteObject>(hpal);
  if (!palette) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const auto size = static_cast<UINT>(palette->entries.size());
  // A null buffer asks for the number of entries, whatever the start and count.
  if (pPalEntries == nullptr) return size;
  if (iStart >= size) return 0;
  // The check above keeps the subtraction from wrapping. With 16 entries, a start of 10 and a
  // count of 20, it copies 6.
  const UINT count = std::min(cEntries, size - iStart);
  std::copy_n(palette->entries.begin() + iStart, count, pPalEntries);
  return count;
}
