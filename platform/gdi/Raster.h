// Pixel work on surfaces, clipped to a region (surface coordinates): fills and frames in one
// colour (alpha 0, as Windows leaves it), copies and blends from another surface.
#pragma once

#include <functional>
#include <optional>

#include "platform/gdi/PngImage.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "win/gdi.h"

namespace platform {

// An opaque drawing colour as fills and text store it: alpha 0.
inline Bgra DrawColour(COLORREF c) { return Bgra{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }
inline COLORREF ColourOf(const Bgra& p) { return RGB(p.r, p.g, p.b); }

// Monochrome pixels: 1 is white, 0 black. A colour counts as 1 when it lies nearer to white.
inline Bgra MonoPixel(bool set) { return set ? Bgra{255, 255, 255, 0} : Bgra{}; }
inline bool MonoBit(const Bgra& p) { return p.r + p.g + p.b > 3 * 255 / 2; }

void FillArea(Surface& surface, const Region& clip, const RECT& rect, Bgra colour);

// Maps every pixel of `dest` (inside clip) to the source pixel nearest its place in `source`:
// column dest.left + i reads source.left + floor(i * source width / dest width), rows alike. Pixels
// whose source lies outside the source surface are left alone. The source is read as it was
// before the call, also when both surfaces are one.
using PixelMerge = std::function<void(Bgra& dest, const Bgra& source)>;
void MapPixels(Surface& target, const Region& clip, const RECT& dest, const Surface& sourceSurface,
               const RECT& source, const PixelMerge& merge);

// The merge of a raster operation on colour (SRCCOPY, SRCAND, SRCINVERT); none for others.
std::optional<PixelMerge> RopMerge(DWORD rop);

// A merge that first turns each source pixel into the nearer of black and white.
PixelMerge ToMonochrome(PixelMerge merge);

// The AlphaBlend merge for one blend function: premultiplied source over destination, every
// byte d := s' + round(d * (255 - a') / 255) with s' and a' scaled by the constant alpha.
PixelMerge BlendMerge(const BLENDFUNCTION& blend);

// Straight RGBA as premultiplied BGRA, each colour rounded.
Bgra Premultiplied(BYTE r, BYTE g, BYTE b, BYTE a);
Surface PremultipliedSurface(const PngImage& image);

}  // namespace platform
