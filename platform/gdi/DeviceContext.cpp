/*
 * Turns logical coordinates into surface pixels and back, and sets up DCs for use. A point passes
 * through the window and viewport mapping to device units, then moves by the DC's origin onto the
 * surface, where the clip also lies. Drawing code gets its DC from FindDc and relies on AddDc
 * having selected default objects first.
 */
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace platform {

// Printer DCs report OBJ_DC just as display DCs do; `kind` tells them apart.
DeviceContext::DeviceContext(Kind kind, int dpi) : GdiObject(kind == Kind::Memory ? OBJ_MEMDC : OBJ_DC), kind(kind), dpi(dpi) {}

namespace {

// value * to / from rounded to the nearest, halves away from zero, as the mapping rounds.
LONG ScaleRounded(long long value, long long from, long long to) {
  // The product is 64-bit, and a negative divisor passes its sign to it so that rounding sees a
  // positive one. Halving 3 gives (3 + 1) / 2 = 2, and halving -3 gives -2. `from` must not be
  // zero.
  long long product = value * to;
  if (from < 0) {
    product = -product;
    from = -from;
  }
  const long long half = from / 2;
  return static_cast<LONG>((product >= 0 ? product + half : product - half) / from);
}

}  // namespace

POINT DeviceContext::LogicalToDevice(POINT p) const {
  return POINT{ScaleRounded(static_cast<long long>(p.x) - windowOrg.x, windowExt.cx, viewportExt.cx) + viewportOrg.x,
               ScaleRounded(static_cast<long long>(p.y) - windowOrg.y, windowExt.cy, viewportExt.cy) + viewportOrg.y};
}

POINT DeviceContext::DeviceToLogical(POINT p) const {
  return POINT{ScaleRounded(static_cast<long long>(p.x) - viewportOrg.x, viewportExt.cx, windowExt.cx) + windowOrg.x,
               ScaleRounded(static_cast<long long>(p.y) - viewportOrg.y, viewportExt.cy, windowExt.cy) + windowOrg.y};
}

POINT DeviceContext::ToSurface(POINT logical) const {
  const POINT device = LogicalToDevice(logical);
  return POINT{device.x + origin.x, device.y + origin.y};
}

RECT DeviceContext::ToSurface(const RECT& logical) const {
  // Where y grows upward the mapped corners swap: with y extents 1 and -1, top 0 and bottom 10
  // become 0 and -10. Sorting restores top below bottom in value, which the callers' width and
  // height tests need.
  const POINT a = ToSurface(POINT{logical.left, logical.top});
  const POINT b = ToSurface(POINT{logical.right, logical.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

POINT DeviceContext::ToLogical(POINT surfacePoint) const {
  return DeviceToLogical(POINT{surfacePoint.x - origin.x, surfacePoint.y - origin.y});
}

// Lengths are scaled without the origins, which matter only for points.
int DeviceContext::ScaleX(int logical) const { return ScaleRounded(logical, windowExt.cx, viewportExt.cx); }
int DeviceContext::ScaleY(int logical) const { return ScaleRounded(logical, windowExt.cy, viewportExt.cy); }
int DeviceContext::UnscaleX(int device) const { return ScaleRounded(device, viewportExt.cx, windowExt.cx); }
int DeviceContext::UnscaleY(int device) const { return ScaleRounded(device, viewportExt.cy, windowExt.cy); }

void DeviceContext::Blend(POINT logical, const Surface& picture) {
  const POINT at = ToSurface(logical);
  constexpr BYTE kOpaque = 255;
  // Only the corner is mapped; the size is added in pixels, so the picture is never scaled.
  MapPixels(*surface, clip, RECT{at.x, at.y, at.x + picture.Width(), at.y + picture.Height()}, picture, picture.Bounds(),
            BlendMerge(BLENDFUNCTION{AC_SRC_OVER, 0, kOpaque, AC_SRC_ALPHA}));
}

void DeviceContext::TakeBitmap(HBITMAP handle, const std::shared_ptr<BitmapObject>& object) {
  bitmap = handle;
  monochrome = object->monochrome;
  surface = object->surface;
  // The old origin and clip belonged to the previous surface, so both start afresh on the new one.
  origin = POINT{};
  clip = Region(surface->Bounds());
}

std::shared_ptr<DeviceContext> FindDc(HDC hdc) {
  auto dc = GdiObjects::Current().Get<DeviceContext>(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

HDC AddDc(std::shared_ptr<DeviceContext> dc) {
  auto& objects = GdiObjects::Current();
  // Handle and object are set as a pair, because drawing code such as Rectangle uses the object
  // pointers without a null test.
  dc->brush = static_cast<HBRUSH>(objects.Stock(WHITE_BRUSH));
  dc->brushObject = objects.Get<BrushObject>(dc->brush);
  dc->pen = static_cast<HPEN>(objects.Stock(BLACK_PEN));
  dc->penObject = objects.Get<PenObject>(dc->pen);
  dc->palette = static_cast<HPALETTE>(objects.Stock(DEFAULT_PALETTE));
  dc->font = static_cast<HFONT>(objects.Stock(SYSTEM_FONT));
  dc->fontObject = objects.Get<FontObject>(dc->font);
  if (dc->kind == DeviceContext::Kind::Memory) {
    const HBITMAP bitmap = objects.DefaultBitmap();
    dc->TakeBitmap(bitmap, objects.Get<BitmapObject>(bitmap));
  }
  // Added last, so the new handle names a DC that is already complete.
  return static_cast<HDC>(objects.Add(std::move(dc)));
}

}  // namespace platform
