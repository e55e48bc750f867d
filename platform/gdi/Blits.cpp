// BitBlt, StretchBlt (SRCCOPY, SRCAND, SRCINVERT) and AlphaBlend between device contexts.
// Blits between a monochrome and a colour bitmap translate through the DCs' colours.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Raster.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

// The raster operation's merge, with the source's pixels translated where one side is monochrome.
platform::PixelMerge Translated(const platform::DeviceContext& dest, const platform::DeviceContext& source,
                                platform::PixelMerge merge) {
  // Colour to monochrome: a source pixel equal to the source DC's background becomes a one and all
  // others a zero. The high byte is masked off so that the comparison sees only the colour.
  if (dest.monochrome && !source.monochrome) {
    const COLORREF background = source.backColour & 0xFFFFFF;
    // The merge and the colours are captured by value, so the returned function does not depend on
    // the DCs staying alive or keeping their attributes.
    return [merge = std::move(merge), background](platform::Bgra& d, const platform::Bgra& s) {
      merge(d, platform::MonoPixel(platform::ColourOf(s) == background));
    };
  }
  // Monochrome to colour uses the destination's attributes instead: zeros take its text colour and
  // ones its background, black and white on a new DC.
  if (source.monochrome && !dest.monochrome) {
    const platform::Bgra zero = platform::DrawColour(dest.textColour);
    const platform::Bgra one = platform::DrawColour(dest.backColour);
    return [merge = std::move(merge), zero, one](platform::Bgra& d, const platform::Bgra& s) {
      merge(d, platform::MonoBit(s) ? one : zero);
    };
  }
  return merge;
}

// Copies or blends a logical rectangle of the source onto one of the destination.
BOOL Transfer(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc,
              const platform::PixelMerge& merge, bool rasterOperation) {
  auto dest = platform::FindDc(hdcDest);
  auto source = platform::FindDc(hdcSrc);
  if (!dest || !source) return FALSE;
  // Negative extents are refused too, so there is no mirrored copy.
  if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Each rectangle goes through its own DC's mapping, so equal logical sizes can become different
  // pixel sizes, even for BitBlt.
  const RECT to = dest->ToSurface(RECT{xDest, yDest, xDest + wDest, yDest + hDest});
  const RECT from = source->ToSurface(RECT{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc});
  if (!rasterOperation) {  // AlphaBlend refuses a source rectangle reaching outside the source
    const platform::Surface& s = *source->surface;
    if (from.left < 0 || from.top < 0 || from.right > s.Width() || from.bottom > s.Height()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  // Blending skips the monochrome translation; only raster operations go through Translated.
  platform::MapPixels(*dest->surface, dest->clip, to, *source->surface, from,
                      rasterOperation ? Translated(*dest, *source, merge) : merge);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  // The raster operation is checked before either DC is looked up, so an unsupported code reports
  // ERROR_INVALID_PARAMETER even when a handle is bad as well.
  const std::optional<platform::PixelMerge> merge = platform::RopMerge(rop);
  if (!merge) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Transfer(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, *merge, true);
}

BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
  if (ftn.BlendOp != AC_SRC_OVER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Transfer(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc, wSrc, hSrc,
                  platform::BlendMerge(ftn), false);
}
