#include "platform/gdi/TextPainter.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"

namespace platform {

namespace {

BYTE Mix(BYTE ink, BYTE under, int coverage) {
  return static_cast<BYTE>((ink * coverage + under * (255 - coverage) + 127) / 255);
}

void PaintGlyph(Surface& surface, const std::vector<RECT>& clip, int left, int top, const Glyph& glyph, Bgra ink) {
  const RECT box{left, top, left + glyph.width, top + glyph.height};
  for (const RECT& c : clip) {
    RECT r{};
    if (!IntersectRect(&r, &box, &c)) continue;
    for (LONG y = r.top; y < r.bottom; ++y) {
      const BYTE* coverage = glyph.coverage.data() + static_cast<std::ptrdiff_t>(y - top) * glyph.width - left;
      Bgra* row = surface.Row(y);
      for (LONG x = r.left; x < r.right; ++x) {
        const int cover = coverage[x];
        if (cover == 0) continue;
        Bgra& d = row[x];
        d = Bgra{Mix(ink.b, d.b, cover), Mix(ink.g, d.g, cover), Mix(ink.r, d.r, cover), 0};
      }
    }
  }
}

}  // namespace

SizedFont& FontOf(DeviceContext& dc) {
  if (dc.fontObject && dc.fontObject->font) return *dc.fontObject->font;
  return *GdiObjects::Current().Get<FontObject>(GdiObjects::Current().Stock(SYSTEM_FONT))->font;
}

void PaintTextLine(DeviceContext& dc, POINT topLeft, std::u16string_view text, const Region& clip, int underline) {
  SizedFont& font = FontOf(dc);
  const TEXTMETRICW& tm = font.Metrics();
  Surface& surface = *dc.surface;
  const Region area = clip.Clipped(surface.Bounds());
  const int width = font.Width(text);
  if (dc.backMode == OPAQUE)
    FillArea(surface, area, RECT{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + tm.tmHeight}, DrawColour(dc.backColour));
  const std::vector<RECT> rects = area.Rects();
  const Bgra ink = DrawColour(dc.textColour);
  const int baseline = topLeft.y + tm.tmAscent;
  int pen = topLeft.x;
  for (std::size_t i = 0; i < text.size();) {
    const auto at = static_cast<int>(i);
    const Glyph& glyph = font.GlyphOf(NextCodePoint(text, i));
    PaintGlyph(surface, rects, pen + glyph.left, baseline - glyph.top, glyph, ink);
    if (at == underline) FillArea(surface, area, RECT{pen, baseline + 1, pen + glyph.advance, baseline + 2}, ink);
    pen += glyph.advance;
  }
}

}  // namespace platform
