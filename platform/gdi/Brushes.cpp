// Brushes, pens, system colours, fills and frames, and the DC's colour attributes.
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SysColours.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

// The colour a brush paints now; nothing for a hollow brush.
std::optional<COLORREF> BrushColour(const platform::BrushObject& brush) {
  if (brush.hollow) return std::nullopt;
  // A negative sysColour marks a brush with a colour of its own. Otherwise the index is looked up
  // at each call and the stored colour is ignored.
  return brush.sysColour >= 0 ? platform::SysColour(brush.sysColour) : brush.colour;
}

HPEN AddPen(DWORD style, int width, COLORREF colour, bool extended) {
  auto pen = std::make_shared<platform::PenObject>(extended);
  pen->style = style;
  // A width of zero or less becomes one pixel.
  pen->width = std::max(width, 1);
  pen->colour = colour;
  return static_cast<HPEN>(platform::GdiObjects::Current().Add(std::move(pen)));
}

// Every pixel of the rectangle's outline, clockwise from the top-left corner.
template <class F>
void WalkOutline(const RECT& r, F&& visit) {
  // The right and bottom edges are exclusive, hence the minus one. Each loop leaves its last
  // corner to the next, so a 4 x 3 rectangle gives 3 + 2 + 3 + 2 = 10 visits, one per outline
  // pixel.
  const LONG right = r.right - 1;
  const LONG bottom = r.bottom - 1;
  for (LONG x = r.left; x < right; ++x) visit(x, r.top);
  for (LONG y = r.top; y < bottom; ++y) visit(right, y);
  for (LONG x = right; x > r.left; --x) visit(x, bottom);
  for (LONG y = bottom; y > r.top; --y) visit(r.left, y);
  // For a single pixel the four loops visit nothing, and this call draws it.
  if (r.left == right || r.top == bottom) visit(right, bottom);
}

}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<platform::BrushObject>();
  brush->colour = color & 0xFFFFFF;
  return static_cast<HBRUSH>(platform::GdiObjects::Current().Add(std::move(brush)));
}

DWORD GetSysColor(int nIndex) { return platform::SysColour(nIndex); }

HBRUSH GetSysColorBrush(int nIndex) { return platform::GdiObjects::Current().SysColourBrush(nIndex); }

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  auto dc = platform::FindDc(hDC);
  if (!dc || lprc == nullptr) return 0;
  // A small value is a system colour index plus one.
  const auto value = reinterpret_cast<UINT_PTR>(hbr);
  auto& objects = platform::GdiObjects::Current();
  // COLOR_WINDOW + 1 arrives as 6 and selects system colour 5. Zero is left out of the range,
  // since it would give index -1.
  if (value > 0 && value <= static_cast<UINT_PTR>(platform::kSysColourCount)) hbr = objects.SysColourBrush(static_cast<int>(value - 1));
  auto brush = objects.Get<platform::BrushObject>(hbr);
  if (!brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A hollow brush paints nothing, yet the call still succeeds.
  if (auto colour = BrushColour(*brush))
    platform::FillArea(*dc->surface, dc->clip, dc->ToSurface(*lprc), platform::DrawColour(*colour));
  return 1;
}

// Inverting the same dots twice gives the old colours back, so a second call with the same
// rectangle erases the first. Each pixel must therefore be inverted at most once per call.
BOOL DrawFocusRect(HDC hDC, const RECT* lprc) {
  auto dc = platform::FindDc(hDC);
  if (!dc || lprc == nullptr) return FALSE;
  const RECT r = dc->ToSurface(*lprc);
  platform::Surface& surface = *dc->surface;
  // Cut to the surface once here, so the test in `invert` also keeps At within bounds.
  const platform::Region area = dc->clip.Clipped(surface.Bounds());
  // Dots on the even squares of a checkerboard anchored at the surface's corner.
  const auto invert = [&](LONG x, LONG y) {
    // The pattern depends on surface coordinates, not on the rectangle's corner: (3, 5) is
    // inverted, (3, 6) is not.
    if (((x + y) & 1) != 0 || !area.Contains(x, y)) return;
    platform::Bgra& p = surface.At(static_cast<int>(x), static_cast<int>(y));
    p = platform::Bgra{static_cast<BYTE>(~p.b), static_cast<BYTE>(~p.g), static_cast<BYTE>(~p.r), 0};
  };
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  for (LONG x = r.left; x < r.right; ++x) {
    invert(x, r.top);
    // In a rectangle one row high the top and bottom sides coincide, and a second inversion would
    // undo the first.
    if (r.bottom - 1 != r.top) invert(x, r.bottom - 1);
  }
  // The corners belong to the horizontal sides above, so the vertical sides start one row in and
  // end one row early.
  for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
    invert(r.left, y);
    if (r.right - 1 != r.left) invert(r.right - 1, y);
  }
  return TRUE;
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) { return AddPen(static_cast<DWORD>(iStyle), cWidth, color, false); }

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
  // Cosmetic pens are one pixel wide and solid-coloured; no user styles.
  if (plbrush == nullptr || plbrush->lbStyle != BS_SOLID || cStyle != 0 || pstyle != nullptr ||
      ((iPenStyle & PS_TYPE_MASK) == PS_COSMETIC && cWidth != 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AddPen(iPenStyle, static_cast<int>(cWidth), plbrush->lbColor, true);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return FALSE;
  RECT r = dc->ToSurface(RECT{left, top, right, bottom});
  const platform::PenObject& pen = *dc->penObject;
  const DWORD style = pen.style & PS_STYLE_MASK;
  const bool outline = style != PS_NULL;
  // For a rectangle from 0 to 10 the fill covers pixels 1 to 8 when there is an outline, which
  // takes 0 and 9, and pixels 0 to 8 when there is none.
  if (auto colour = BrushColour(*dc->brushObject)) {
    // Without an outline the fill stops a pixel short on the right and bottom, as Windows draws.
    RECT inside = outline ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1} : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    platform::FillArea(*dc->surface, dc->clip, inside, platform::DrawColour(*colour));
  }
  if (outline && r.right > r.left && r.bottom > r.top) {
    platform::Surface& surface = *dc->surface;
    const platform::Bgra ink = platform::DrawColour(pen.colour);
    const bool alternate = style == PS_ALTERNATE;
    long step = 0;
    WalkOutline(r, [&](LONG x, LONG y) {
      // The step is counted before the surface and clip tests, so the dots of an alternate pen
      // keep their places when part of the outline is cut off.
      if ((!alternate || step++ % 2 == 0) && surface.Contains(x, y) && dc->clip.Contains(x, y)) surface.At(x, y) = ink;
    });
  }
  return TRUE;
}

namespace {

// Swaps in the new value and returns the old one, as the Set functions below must. `failure` is
// returned for an unknown DC, after FindDc has set the error.
template <class T>
T Replace(HDC hdc, T platform::DeviceContext::*field, T value, T failure) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return failure;
  return std::exchange((*dc).*field, value);
}

template <class T>
T Read(HDC hdc, T platform::DeviceContext::*field, T failure) {
  auto dc = platform::FindDc(hdc);
  return dc ? (*dc).*field : failure;
}

}  // namespace

// The high byte is dropped before storing, so a colour read back later is plain RGB and cannot be
// mistaken for CLR_INVALID.
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Replace(hdc, &platform::DeviceContext::backColour, color & 0xFFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &platform::DeviceContext::backColour, CLR_INVALID); }
int SetBkMode(HDC hdc, int mode) {
  // A bad mode is turned away before the DC is looked up and leaves its state unchanged.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Replace(hdc, &platform::DeviceContext::backMode, mode, 0);
}
int GetBkMode(HDC hdc) { return Read(hdc, &platform::DeviceContext::backMode, 0); }
COLORREF SetTextColor(HDC hdc, COLORREF color) { return Replace(hdc, &platform::DeviceContext::textColour, color & 0xFFFFFF, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &platform::DeviceContext::textColour, CLR_INVALID); }
