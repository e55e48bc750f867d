// Lines: the current position and straight lines in the pen's colour.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Raster.h"

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return FALSE;
  if (lppt != nullptr) *lppt = dc->penPosition;
  dc->penPosition = POINT{x, y};
  return TRUE;
}

// Bresenham's walk from the start to the end point, the end point left out; a wide pen puts a
// square of its width, centred, at every step.
BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return FALSE;
  const POINT from = dc->ToSurface(dc->penPosition);
  const POINT to = dc->ToSurface(POINT{x, y});
  dc->penPosition = POINT{x, y};
  const platform::PenObject& pen = *dc->penObject;
  if ((pen.style & PS_STYLE_MASK) == PS_NULL) return TRUE;
  const int width = pen.width <= 1 ? 1 : std::max(1, std::abs(dc->ScaleX(pen.width)));
  const platform::Bgra ink = platform::DrawColour(pen.colour);
  const LONG dx = std::abs(to.x - from.x);
  const LONG dy = -std::abs(to.y - from.y);
  const LONG sx = from.x < to.x ? 1 : -1;
  const LONG sy = from.y < to.y ? 1 : -1;
  LONG error = dx + dy;
  POINT p = from;
  while (p.x != to.x || p.y != to.y) {
    const LONG left = p.x - (width - 1) / 2;
    const LONG top = p.y - (width - 1) / 2;
    platform::FillArea(*dc->surface, dc->clip, RECT{left, top, left + width, top + width}, ink);
    const LONG twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.x += sx;
    }
    if (twice <= dx) {
      error += dx;
      p.y += sy;
    }
  }
  return TRUE;
}
