/*
 * Fills areas of a surface and maps one rectangle of pixels onto another, scaling as needed. Both
 * cut their rectangle to the clip region and the surface bounds first, so the pixel loops write
 * only inside the target. What happens to a pixel is decided by a merge function that MapPixels
 * calls: RopMerge and BlendMerge build one, ToMonochrome wraps one. PremultipliedSurface produces
 * the form that BlendMerge needs for per-pixel alpha.
 */
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace platform {

namespace {

// Adding 127 rounds to nearest: 100 * 130 / 255 is 50.98 and gives 51, where plain division gives
// 50.
BYTE Scale(int value, int alpha) { return static_cast<BYTE>((value * alpha + 127) / 255); }

}  // namespace

void FillArea(Surface& surface, const Region& clip, const RECT& rect, Bgra colour) {
  for (const RECT& r : clip.Clipped(rect).Clipped(surface.Bounds()).Rects())
    for (LONG y = r.top; y < r.bottom; ++y) std::fill(surface.Row(y) + r.left, surface.Row(y) + r.right, colour);
}

void MapPixels(Surface& target, const Region& clip, const RECT& dest, const Surface& sourceSurface,
               const RECT& source, const PixelMerge& merge) {
  const long long dw = dest.right - dest.left;
  const long long dh = dest.bottom - dest.top;
  const long long sw = source.right - source.left;
  const long long sh = source.bottom - source.top;
  // Also keeps the divisions by dw and dh below from dividing by zero.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  std::optional<Surface> copy;
  if (&target == &sourceSurface) copy.emplace(sourceSurface);
  const Surface& from = copy ? *copy : sourceSurface;
  for (const RECT& r : clip.Clipped(dest).Clipped(target.Bounds()).Rects()) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      // Ten source rows on four destination rows read rows 0, 2, 5 and 7. The clipped y is never
      // above dest.top, so the division rounds down.
      const long long sy = source.top + (y - dest.top) * sh / dh;
      if (sy < 0 || sy >= from.Height()) continue;
      const Bgra* sourceRow = from.Row(static_cast<int>(sy));
      Bgra* row = target.Row(y);
      for (LONG x = r.left; x < r.right; ++x) {
        const long long sx = source.left + (x - dest.left) * sw / dw;
        if (sx < 0 || sx >= from.Width()) continue;
        merge(row[x], sourceRow[sx]);
      }
    }
  }
}

std::optional<PixelMerge> RopMerge(DWORD rop) {
  switch (rop) {
    case SRCCOPY: return PixelMerge([](Bgra& d, const Bgra& s) { d = s; });
    case SRCAND:
      return PixelMerge([](Bgra& d, const Bgra& s) {
        d = Bgra{static_cast<BYTE>(d.b & s.b), static_cast<BYTE>(d.g & s.g), static_cast<BYTE>(d.r & s.r), static_cast<BYTE>(d.a & s.a)};
      });
    case SRCINVERT:
      return PixelMerge([](Bgra& d, const Bgra& s) {
        d = Bgra{static_cast<BYTE>(d.b ^ s.b), static_cast<BYTE>(d.g ^ s.g), static_cast<BYTE>(d.r ^ s.r), static_cast<BYTE>(d.a ^ s.a)};
      });
    default: return std::nullopt;
  }
}

PixelMerge ToMonochrome(PixelMerge merge) {
  // The wrapped merge sees only black or white: grey 128 sums to 384, above 382, and becomes
  // white; grey 127 becomes black.
  return [merge = std::move(merge)](Bgra& d, const Bgra& s) { merge(d, MonoPixel(MonoBit(s))); };
}

PixelMerge BlendMerge(const BLENDFUNCTION& blend) {
  const int constant = blend.SourceConstantAlpha;
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  return [constant, perPixel](Bgra& d, const Bgra& s) {
    const int a = perPixel ? Scale(s.a, constant) : constant;
    const int keep = 255 - a;
    auto over = [&](BYTE source, BYTE dest) {
      // The source is premultiplied, so only the constant scales it. The cap matters when a colour
      // exceeds its alpha: 255 with alpha 0 over 255 would sum to 510 and wrap.
      return static_cast<BYTE>(std::min(255, Scale(source, constant) + Scale(dest, keep)));
    };
    d = Bgra{over(s.b, d.b), over(s.g, d.g), over(s.r, d.r), over(perPixel ? s.a : 255, d.a)};
  };
}

Bgra Premultiplied(BYTE r, BYTE g, BYTE b, BYTE a) { return Bgra{Scale(b, a), Scale(g, a), Scale(r, a), a}; }

Surface PremultipliedSurface(const PngImage& image) {
  Surface surface(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    const BYTE* in = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
    for (int x = 0; x < image.width; ++x, in += 4) surface.At(x, y) = Premultiplied(in[0], in[1], in[2], in[3]);
  }
  return surface;
}

}  // namespace platform
