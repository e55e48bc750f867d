/*
 * Chooses the font for a DC and draws one line of text with it, blending the glyphs' grey coverage
 * over the surface. FontOf adapts the selected font to the DC's DPI or scale, and painting and
 * measuring both go through it so that their sizes agree. The background is filled first when the
 * mode is OPAQUE, since the glyphs blend with whatever lies beneath them. Lines turned by a
 * quarter are composed in a buffer before they reach the surface.
 */
#include "platform/gdi/TextPainter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/FreeTypeFaces.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"

namespace platform {

namespace {

constexpr int kBaseDpi = 96;

// The 127 rounds to nearest, and coverage 0 or 255 gives exactly `under` or `ink`. Black over
// white at coverage 128 gives 127.
BYTE Mix(BYTE ink, BYTE under, int coverage) {
  return static_cast<BYTE>((ink * coverage + under * (255 - coverage) + 127) / 255);
}

void PaintGlyph(Surface& surface, const std::vector<RECT>& clip, int left, int top, const Glyph& glyph, Bgra ink) {
  const RECT box{left, top, left + glyph.width, top + glyph.height};
  // The rectangles must lie within the surface, as rows aren't checked here, and must not overlap,
  // or shared pixels would be blended twice.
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

// The line laid out level in a picture of its own and put on the surface turned: the level
// picture's (u, v) lands at (left + v, bottom - u).
void PaintTurnedLine(DeviceContext& dc, POINT topLeft, std::u16string_view text, const Region& clip) {
  SizedFont& font = FontOf(dc);
  const TEXTMETRICW& tm = font.Metrics();
  const int width = font.Width(text);
  if (width <= 0) return;
  std::vector<BYTE> level(static_cast<std::size_t>(width) * static_cast<std::size_t>(tm.tmHeight), 0);
  int pen = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Glyph& glyph = font.GlyphOf(NextCodePoint(text, i));
    for (int gy = 0; gy < glyph.height; ++gy) {
      const int v = tm.tmAscent - glyph.top + gy;
      if (v < 0 || v >= tm.tmHeight) continue;
      for (int gx = 0; gx < glyph.width; ++gx) {
        const int u = pen + glyph.left + gx;
        if (u < 0 || u >= width) continue;
        BYTE& cell = level[static_cast<std::size_t>(v) * static_cast<std::size_t>(width) + static_cast<std::size_t>(u)];
        // The larger coverage wins where neighbouring glyphs overlap, so the ink is blended once
        // per pixel.
        cell = std::max(cell, glyph.coverage[static_cast<std::size_t>(gy) * static_cast<std::size_t>(glyph.width) +
                                             static_cast<std::size_t>(gx)]);
      }
    }
    pen += glyph.advance;
  }
  Surface& surface = *dc.surface;
  const Region area = clip.Clipped(surface.Bounds());
  const RECT box{topLeft.x, topLeft.y - width, topLeft.x + tm.tmHeight, topLeft.y};
  if (dc.backMode == OPAQUE) FillArea(surface, area, box, DrawColour(dc.backColour));
  const Bgra ink = DrawColour(dc.textColour);
  for (int v = 0; v < tm.tmHeight; ++v) {
    for (int u = 0; u < width; ++u) {
      const int cover = level[static_cast<std::size_t>(v) * static_cast<std::size_t>(width) + static_cast<std::size_t>(u)];
      const LONG x = topLeft.x + v;
      // The box's bottom edge is exclusive, hence the 1. With topLeft.y at 100 and a width of 40,
      // the text starts in row 99 and ends in row 60, the box's top.
      const LONG y = topLeft.y - 1 - u;
      if (cover == 0 || !surface.Contains(x, y) || !area.Contains(x, y)) continue;
      Bgra& d = surface.At(x, y);
      d = Bgra{Mix(ink.b, d.b, cover), Mix(ink.g, d.g, cover), Mix(ink.r, d.r, cover), 0};
    }
  }
}

}  // namespace

FontObject& FontObjectOf(DeviceContext& dc) {
  // A DC without a usable font falls back to the stock system font.
  if (dc.fontObject && dc.fontObject->font) return *dc.fontObject;
  return *GdiObjects::Current().Get<FontObject>(GdiObjects::Current().Stock(SYSTEM_FONT));
}

SizedFont& FontOf(DeviceContext& dc) {
  FontObject& object = FontObjectOf(dc);
  if (object.scalesWithDpi && dc.dpi != kBaseDpi && dc.dpi > 0) {
    // A font object may be shared by several DCs, so its per-DPI cache is locked. Each DPI is
    // resolved once: a height of -12 at 144 DPI becomes -18.
    std::lock_guard lock(object.scaledMutex);
    auto& font = object.scaled[dc.dpi];
    if (!font) {
      LOGFONTW log = object.log;
      log.lfHeight = MulDiv(log.lfHeight, dc.dpi, kBaseDpi);
      font = Machine::Current().Get<FontLibrary>().Resolve(log);
    }
    return *font;
  }
  if (!dc.fontObject || !dc.fontObject->font || dc.Unscaled()) return *object.font;
  LOGFONTW log = dc.fontObject->log;
  const int height = std::abs(dc.ScaleY(log.lfHeight));
  // The sign is put back because a negative height means character height and a positive one cell
  // height. The minimum of 1 stops a tiny scale from giving 0, which asks for the default size.
  log.lfHeight = log.lfHeight < 0 ? -std::max(1, height) : height;
  // The DC holds the font behind the returned reference; a later call that maps again replaces it.
  dc.mappedFont = Machine::Current().Get<FontLibrary>().Resolve(log);
  return *dc.mappedFont;
}

bool TurnedText(const DeviceContext& dc) {
  constexpr LONG kQuarterTurn = 900;
  // Escapement is in tenths of a degree; angles other than 90 degrees are drawn level.
  return dc.fontObject && dc.fontObject->log.lfEscapement == kQuarterTurn;
}

void PaintTextLine(DeviceContext& dc, POINT topLeft, std::u16string_view text, const Region& clip, int underline) {
  if (TurnedText(dc)) {
    PaintTurnedLine(dc, topLeft, text, clip);
    return;
  }
  SizedFont& font = FontOf(dc);
  const TEXTMETRICW& tm = font.Metrics();
  Surface& surface = *dc.surface;
  // Clipping to the surface here is what keeps PaintGlyph's row access in bounds.
  const Region area = clip.Clipped(surface.Bounds());
  const int width = font.Width(text);
  if (dc.backMode == OPAQUE)
    FillArea(surface, area, RECT{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + tm.tmHeight}, DrawColour(dc.backColour));
  const std::vector<RECT> rects = area.Rects();
  const Bgra ink = DrawColour(dc.textColour);
  const int baseline = topLeft.y + tm.tmAscent;
  int pen = topLeft.x;
  for (std::size_t i = 0; i < text.size();) {
    // Taken before NextCodePoint moves `i`, because `underline` is an index in UTF-16 units.
    const auto at = static_cast<int>(i);
    const Glyph& glyph = font.GlyphOf(NextCodePoint(text, i));
    PaintGlyph(surface, rects, pen + glyph.left, baseline - glyph.top, glyph, ink);
    if (at == underline) FillArea(surface, area, RECT{pen, baseline + 1, pen + glyph.advance, baseline + 2}, ink);
    pen += glyph.advance;
  }
  // Drawn after the loop, when `pen` has reached the line's end.
  if (FontObjectOf(dc).log.lfUnderline != 0) {
    const int top = baseline + font.UnderlineTop();
    FillArea(surface, area, RECT{topLeft.x, top, pen, top + font.UnderlineThickness()}, ink);
  }
}

}  // namespace platform
