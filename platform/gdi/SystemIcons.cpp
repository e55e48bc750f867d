#include "platform/gdi/SystemIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/gdi/FreeTypeFaces.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SizedFont.h"
#include "platform/machine/Machine.h"
#include "win/gdi.h"

namespace platform {

namespace {

struct Colour {
  BYTE r, g, b;
};

// How much of a pixel a shape covers, from a 4 x 4 grid of samples; the shape is given in units of
// the icon's size (0..1 across).
using Shape = std::function<bool(double x, double y)>;

double Coverage(const Shape& shape, int x, int y, int size) {
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx)
      if (shape((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size)) ++inside;
  return inside / 16.0;
}

bool InCircle(double x, double y) { return (x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) <= 0.46 * 0.46; }

bool InTriangle(double x, double y) {
  if (y < 0.06 || y > 0.92) return false;
  const double half = (y - 0.06) / 0.86 * 0.46;
  return std::abs(x - 0.5) <= half;
}

// A bar of the given half-width along the line from (x0, y0) to (x1, y1).
bool OnBar(double x, double y, double x0, double y0, double x1, double y1, double halfWidth) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  const double px = x0 + t * dx - x, py = y0 + t * dy - y;
  return px * px + py * py <= halfWidth * halfWidth;
}

bool InCross(double x, double y) {
  return OnBar(x, y, 0.32, 0.32, 0.68, 0.68, 0.06) || OnBar(x, y, 0.68, 0.32, 0.32, 0.68, 0.06);
}

bool InWindowFrame(double x, double y) { return x >= 0.06 && x <= 0.94 && y >= 0.12 && y <= 0.88; }
bool InTitleBar(double x, double y) { return InWindowFrame(x, y) && y <= 0.28; }

// The icon: a background shape in one colour, a mark in another drawn over it.
struct Design {
  Shape back;
  Colour backColour;
  Shape mark;  // empty: the mark is `glyph` in the bold system face
  char32_t glyph;
  Colour markColour;
  double glyphDrop;  // the glyph's centre below the icon's, in units of its size
};

std::optional<Design> DesignOf(WORD ordinal) {
  constexpr Colour kWhite{255, 255, 255};
  constexpr Colour kBlue{32, 96, 200};
  switch (ordinal) {
    case 32512:  // IDI_APPLICATION
    case 32517:  // IDI_WINLOGO
      return Design{InWindowFrame, kWhite, InTitleBar, 0, kBlue, 0};
    case 32513:  // IDI_HAND
      return Design{InCircle, Colour{208, 32, 32}, InCross, 0, kWhite, 0};
    case 32514:  // IDI_QUESTION
      return Design{InCircle, kBlue, nullptr, U'?', kWhite, 0};
    case 32515:  // IDI_EXCLAMATION
      return Design{InTriangle, Colour{248, 200, 32}, nullptr, U'!', Colour{0, 0, 0}, 0.12};
    case 32516:  // IDI_ASTERISK
      return Design{InCircle, kBlue, nullptr, U'i', kWhite, 0};
    default:
      return std::nullopt;
  }
}

// The glyph's coverage placed with its ink box centred, as a lookup over icon pixels.
std::function<double(int, int)> GlyphCoverage(char32_t c, int size, double drop) {
  LOGFONTW log{};
  log.lfHeight = -std::max(1, size * 5 / 8);
  log.lfWeight = FW_BOLD;
  const auto font = Machine::Current().Get<FontLibrary>().Resolve(log);
  const Glyph glyph = font->GlyphOf(c);
  const int left = (size - glyph.width) / 2;
  const int top = (size - glyph.height) / 2 + static_cast<int>(std::lround(drop * size));
  return [glyph, left, top](int x, int y) {
    const int gx = x - left, gy = y - top;
    if (gx < 0 || gy < 0 || gx >= glyph.width || gy >= glyph.height) return 0.0;
    return glyph.coverage[static_cast<std::size_t>(gy) * glyph.width + gx] / 255.0;
  };
}

BYTE Mix(BYTE from, BYTE to, double amount) { return static_cast<BYTE>(std::lround(from + (to - from) * amount)); }

}  // namespace

std::optional<Surface> SystemIconPicture(WORD ordinal, int size) {
  const auto design = DesignOf(ordinal);
  if (!design || size <= 0) return std::nullopt;
  std::function<double(int, int)> mark;
  if (design->mark)
    mark = [&](int x, int y) { return Coverage(design->mark, x, y, size); };
  else
    mark = GlyphCoverage(design->glyph, size, design->glyphDrop);
  Surface picture(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double back = Coverage(design->back, x, y, size);
      if (back == 0) continue;
      const double ink = std::min(mark(x, y), 1.0);
      const Colour& b = design->backColour;
      const Colour& m = design->markColour;
      picture.At(x, y) = Premultiplied(Mix(b.r, m.r, ink), Mix(b.g, m.g, ink), Mix(b.b, m.b, ink),
                                       static_cast<BYTE>(std::lround(back * 255)));
    }
  return picture;
}

}  // namespace platform
