// Object handles and device contexts: stock objects, selection, deletion, descriptions, memory
// DCs, device capabilities and the mapping modes.
#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Printers.h"
#include "platform/machine/Machine.h"
#include "platform/user/Screen.h"
#include "win/errors.h"
#include "win/kernel.h"

using platform::DeviceContext;
using platform::GdiObjects;

namespace {

// The size convention of GetObjectW: a null buffer asks for the size needed, and a buffer that is
// too small gets nothing and returns 0. A palette's WORD count, for example, needs a capacity of
// at least 2.
template <class T>
int CopyOut(const T& value, int capacity, LPVOID out) {
  if (out == nullptr) return static_cast<int>(sizeof(T));
  if (capacity < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(out, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}

// Replaces a DC's handle and its object together, so that drawing code never sees one without the
// other, and returns the old handle for the caller to select back later.
template <class Handle, class Object>
HGDIOBJ Swap(Handle& current, std::shared_ptr<Object>& currentObject, HGDIOBJ handle, std::shared_ptr<Object> object) {
  const HGDIOBJ old = current;
  current = static_cast<Handle>(handle);
  currentObject = std::move(object);
  return old;
}

}  // namespace

HGDIOBJ GetStockObject(int i) { return GdiObjects::Current().Stock(i); }

// The object's dynamic type decides which slot of the DC it takes. The previous handle of that
// slot is returned; for a failure it is null, with the error code set and the DC unchanged.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  auto& objects = GdiObjects::Current();
  auto dc = platform::FindDc(hdc);
  auto object = objects.Find(h);
  if (!dc || !object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (auto brush = std::dynamic_pointer_cast<platform::BrushObject>(object))
    return Swap(dc->brush, dc->brushObject, h, brush);
  if (auto pen = std::dynamic_pointer_cast<platform::PenObject>(object)) return Swap(dc->pen, dc->penObject, h, pen);
  if (auto font = std::dynamic_pointer_cast<platform::FontObject>(object)) return Swap(dc->font, dc->fontObject, h, font);
  if (auto bitmap = std::dynamic_pointer_cast<platform::BitmapObject>(object)) {
    // Only a memory DC takes a bitmap, and a bitmap is in one DC at a time.
    if (dc->kind != DeviceContext::Kind::Memory || (bitmap->selectedInto != nullptr && bitmap->selectedInto != hdc)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const HBITMAP old = dc->bitmap;
    // The old bitmap is released before the new one is marked. When a bitmap is selected again
    // into the DC that already holds it, both are the same object, and the reverse order would
    // leave it marked as free. Stock bitmaps are never marked, so several DCs can hold one.
    if (auto previous = objects.Get<platform::BitmapObject>(old); previous && !previous->stock) previous->selectedInto = nullptr;
    if (!bitmap->stock) bitmap->selectedInto = hdc;
    dc->TakeBitmap(static_cast<HBITMAP>(h), bitmap);
    return old;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Device contexts are refused here because DeleteDC has to release their bitmap first.
BOOL DeleteObject(HGDIOBJ ho) {
  auto& objects = GdiObjects::Current();
  auto object = objects.Find(ho);
  if (!object || object->type == 0 || std::dynamic_pointer_cast<DeviceContext>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects outlive the call, yet the caller is told it succeeded.
  if (object->stock) return TRUE;
  // A bitmap still selected into a DC is kept, and FALSE comes back without an error code being
  // set here.
  if (auto bitmap = std::dynamic_pointer_cast<platform::BitmapObject>(object); bitmap && bitmap->selectedInto != nullptr)
    return FALSE;
  // A brush, pen or font may still be selected at this point. The DC holds its own shared pointer,
  // so the object lives on there after its handle is gone.
  return objects.Remove(ho) ? TRUE : FALSE;
}

int GetObjectW(HANDLE h, int c, LPVOID pv) {
  // An unknown handle needs no test of its own: casting a null pointer gives null each time, and
  // control falls through to the error at the end.
  auto object = GdiObjects::Current().Find(h);
  if (auto bitmap = std::dynamic_pointer_cast<platform::BitmapObject>(object)) {
    platform::Surface& surface = *bitmap->surface;
    constexpr WORD kBitsPerPixel = 32;
    // Monochrome rows are padded to 16 bits.
    const LONG rowBytes = bitmap->monochrome ? (surface.Width() + 15) / 16 * 2 : surface.Width() * 4;
    // A monochrome bitmap 17 pixels wide reports (17 + 15) / 16 * 2 = 4 bytes a row, a colour one
    // 17 * 4 = 68. The pixel pointer is given out for DIB sections alone.
    const BITMAP description{0, surface.Width(), surface.Height(), rowBytes, 1,
                             static_cast<WORD>(bitmap->monochrome ? 1 : kBitsPerPixel),
                             bitmap->dibSection ? surface.Bits() : nullptr};
    return CopyOut(description, c, pv);
  }
  if (auto brush = std::dynamic_pointer_cast<platform::BrushObject>(object)) {
    // A system-colour brush keeps an index, and its colour is looked up at each query. A negative
    // index means the brush has a fixed colour.
    const COLORREF colour = brush->sysColour >= 0 ? platform::SysColour(brush->sysColour) : brush->colour;
    return CopyOut(LOGBRUSH{brush->hollow ? BS_NULL : BS_SOLID, colour, 0}, c, pv);
  }
  if (auto font = std::dynamic_pointer_cast<platform::FontObject>(object)) return CopyOut(font->log, c, pv);
  if (auto palette = std::dynamic_pointer_cast<platform::PaletteObject>(object))
    return CopyOut(static_cast<WORD>(palette->entries.size()), c, pv);
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

// Type 0 marks objects that callers may not see as GDI objects; DeleteObject refuses them by the
// same test.
DWORD GetObjectType(HGDIOBJ h) {
  auto object = GdiObjects::Current().Find(h);
  if (!object || object->type == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->type;
}

// The new memory DC takes over just the resolution of the source DC, or the screen's when the
// handle is null. Nothing selected into the source is carried across.
HDC CreateCompatibleDC(HDC hdc) {
  int dpi = 0;
  if (hdc == nullptr) {
    dpi = platform::Machine::Current().Get<platform::Screen>().Dpi();
  } else {
    auto source = platform::FindDc(hdc);
    if (!source) return nullptr;
    dpi = source->dpi;
  }
  return platform::AddDc(std::make_shared<DeviceContext>(DeviceContext::Kind::Memory, dpi));
}

// The selected bitmap is released before the DC goes. Otherwise it would stay marked with a dead
// handle, and DeleteObject and SelectObject would both go on refusing it.
BOOL DeleteDC(HDC hdc) {
  auto& objects = GdiObjects::Current();
  auto dc = platform::FindDc(hdc);
  if (!dc) return FALSE;
  // The stock bitmap is shared by every thread's memory DCs and never records one of them.
  if (auto bitmap = objects.Get<platform::BitmapObject>(dc->bitmap); bitmap && !bitmap->stock) bitmap->selectedInto = nullptr;
  return objects.Remove(hdc) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC hdc, int index) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return 0;
  if (dc->kind == DeviceContext::Kind::Printer) return platform::PrinterDeviceCaps(*dc, index);
  const SIZE screen = platform::Machine::Current().Get<platform::Screen>().Size();
  constexpr int kBitsPerPixel = 32;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dc->dpi;
    case HORZRES:
      // A display DC answers with the whole screen, whatever its surface covers; a memory DC
      // answers with the size of its bitmap.
      return dc->kind == DeviceContext::Kind::Display ? screen.cx : dc->surface->Width();
    case VERTRES:
      return dc->kind == DeviceContext::Kind::Display ? screen.cy : dc->surface->Height();
    case BITSPIXEL:
      return kBitsPerPixel;
    case PLANES:
      return 1;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    default:
      return 0;
  }
}

// The English modes put y upward: one logical unit is a hundredth (MM_LOENGLISH) or a
// thousandth (MM_HIENGLISH) of an inch at the DC's resolution.
int SetMapMode(HDC hdc, int iMode) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return 0;
  // The two extents form a ratio of device to logical units, here 1 to 1.
  SIZE window{1, 1};
  SIZE viewport{1, 1};
  switch (iMode) {
    case MM_TEXT:
      break;
    case MM_LOENGLISH:
      window = SIZE{100, 100};
      // At 96 dpi, 100 logical units become 96 pixels. The negative y extent turns the axis over,
      // so logical y = 100 lies 96 pixels above the origin.
      viewport = SIZE{dc->dpi, -dc->dpi};
      break;
    case MM_HIENGLISH:
      window = SIZE{1000, 1000};
      viewport = SIZE{dc->dpi, -dc->dpi};
      break;
    default:
      // An unsupported mode returns before anything is stored, so the DC keeps its old mode and
      // extents.
      return 0;
  }
  const int old = dc->mapMode;
  dc->mapMode = iMode;
  dc->windowExt = window;
  dc->viewportExt = viewport;
  // Cleared along with the extents, so that no font fitted to the old scale stays in use.
  dc->mappedFont.reset();
  return old;
}

int GetMapMode(HDC hdc) {
  auto dc = platform::FindDc(hdc);
  return dc ? dc->mapMode : 0;
}

namespace {

// The common body of the origin and extent calls, with the field chosen by a member pointer. The
// old value is copied out before the new one is stored. With change false the value argument is
// ignored and the call is a plain read.
template <class T>
BOOL Exchange(HDC hdc, T DeviceContext::*field, T value, T* previous, bool change) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return FALSE;
  if (previous != nullptr) *previous = (*dc).*field;
  if (change) (*dc).*field = value;
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) { return Exchange(hdc, &DeviceContext::windowOrg, POINT{x, y}, lppt, true); }
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint) { return Exchange(hdc, &DeviceContext::windowOrg, POINT{}, lppoint, false); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return Exchange(hdc, &DeviceContext::viewportOrg, POINT{x, y}, lppt, true);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint) { return Exchange(hdc, &DeviceContext::viewportOrg, POINT{}, lppoint, false); }
// Extents follow the mapping mode alone.
BOOL SetWindowExtEx(HDC hdc, int, int, LPSIZE lpsz) { return Exchange(hdc, &DeviceContext::windowExt, SIZE{}, lpsz, false); }
BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize) { return Exchange(hdc, &DeviceContext::windowExt, SIZE{}, lpsize, false); }
// The requested extent is ignored and the current one is reported, with TRUE as the result, so
// callers that set extents after SetMapMode carry on undisturbed.
BOOL SetViewportExtEx(HDC hdc, int, int, LPSIZE lpsz) { return Exchange(hdc, &DeviceContext::viewportExt, SIZE{}, lpsz, false); }
BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize) { return Exchange(hdc, &DeviceContext::viewportExt, SIZE{}, lpsize, false); }

// Gives the handle as it was selected. An unsupported type sets an error code; a bad DC does not
// do so here.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_FONT: return dc->font;
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_PAL: return dc->palette;
    case OBJ_BITMAP: return dc->bitmap;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// Points are converted in place. A count of zero or less succeeds without touching the array,
// which may then be null.
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  auto dc = platform::FindDc(hdc);
  if (!dc || (lppt == nullptr && c > 0)) return FALSE;
  for (int i = 0; i < c; ++i) lppt[i] = dc->LogicalToDevice(lppt[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  auto dc = platform::FindDc(hdc);
  if (!dc || (lppt == nullptr && c > 0)) return FALSE;
  for (int i = 0; i < c; ++i) lppt[i] = dc->DeviceToLogical(lppt[i]);
  return TRUE;
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  auto dc = platform::FindDc(hdc);
  if (!dc || lprect == nullptr) return ERROR;
  // The clip region can reach beyond the surface, so it is cut to the surface's bounds before it
  // is measured.
  const platform::Region visible = dc->clip.Clipped(dc->surface->Bounds());
  if (visible.Empty()) {
    *lprect = RECT{};
    return NULLREGION;
  }
  const RECT box = visible.Box();
  // The corners are converted separately and not sorted. In the English modes, where y runs
  // upward, the bottom therefore comes out numerically smaller than the top.
  const POINT a = dc->ToLogical(POINT{box.left, box.top});
  const POINT b = dc->ToLogical(POINT{box.right, box.bottom});
  *lprect = RECT{a.x, a.y, b.x, b.y};
  return visible.Kind();
}
