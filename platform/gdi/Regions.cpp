// Region handles.
#include <algorithm>

#include "platform/gdi/GdiObjects.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

// The shared pointer keeps the region alive while the caller works on it.
std::shared_ptr<platform::RegionObject> FindRegion(HRGN handle) {
  auto region = platform::GdiObjects::Current().Get<platform::RegionObject>(handle);
  if (!region) SetLastError(ERROR_INVALID_HANDLE);
  return region;
}

}  // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  // Corners may come in any order: x from 10 to 2 becomes 2 to 10. Equal edges still give a
  // handle, to an empty region.
  const RECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return static_cast<HRGN>(platform::GdiObjects::Current().Add(std::make_shared<platform::RegionObject>(platform::Region(r))));
}

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  if (lprect == nullptr) return nullptr;
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto dest = FindRegion(hrgnDst);
  auto first = FindRegion(hrgnSrc1);
  if (!dest || !first || iMode < RGN_AND || iMode > RGN_COPY) return ERROR;
  if (iMode == RGN_COPY) {
    // Done before the second source is looked up, so RGN_COPY works with any value there, null
    // included.
    dest->region = first->region;
    return dest->region.Kind();
  }
  auto second = FindRegion(hrgnSrc2);
  if (!second) return ERROR;
  // Building a region a rectangle at a time is the common case: keep it cheap.
  if (iMode == RGN_OR && dest == first && second->region.Kind() != COMPLEXREGION) {
    // A region that is not complex is exactly its box, so adding the box adds the whole region.
    if (!second->region.Empty()) dest->region.Add(second->region.Box());
  } else {
    // Combine builds a separate result before the assignment, so the destination may also be one
    // of the sources.
    dest->region = platform::Region::Combine(first->region, second->region, iMode);
  }
  return dest->region.Kind();
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto region = FindRegion(hrgn);
  if (!region || lprc == nullptr) return ERROR;
  *lprc = region->region.Box();
  // An empty region reports an all-zero box and NULLREGION.
  return region->region.Kind();
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  auto region = FindRegion(hrgn);
  return region && region->region.Contains(x, y) ? TRUE : FALSE;
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  auto region = FindRegion(hrgn);
  if (!region) return ERROR;
  region->region.Offset(x, y);
  return region->region.Kind();
}
