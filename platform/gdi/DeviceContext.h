// A device context: the surface it draws on (a memory DC's selected bitmap, or a window's or the
// screen's surface), where its device origin lies on that surface, the area it may draw in, the
// selected objects and the drawing attributes.
#pragma once

#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace platform {

class DeviceContext : public GdiObject {
 public:
  // Memory DCs draw on their bitmap; display DCs on a window's or the screen's surface.
  enum class Kind { Memory, Display };

  DeviceContext(Kind kind, int dpi);

  Kind kind;
  int dpi;
  HWND window = nullptr;               // display DCs: the window (null for the screen)
  std::shared_ptr<Surface> surface;    // what it draws on
  POINT origin{};                      // device (0, 0) on the surface
  Region clip;                         // in surface coordinates

  HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap
  bool monochrome = false;   // that bitmap has one bit per pixel
  HPALETTE palette = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  std::shared_ptr<BrushObject> brushObject;
  std::shared_ptr<PenObject> penObject;
  std::shared_ptr<FontObject> fontObject;

  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backColour = RGB(255, 255, 255);
  int backMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  POINT windowOrg{};
  POINT viewportOrg{};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};

  // Logical coordinates to surface coordinates and back.
  POINT ToSurface(POINT logical) const;
  RECT ToSurface(const RECT& logical) const;
  POINT ToLogical(POINT surfacePoint) const;
  POINT LogicalToDevice(POINT logical) const;
  POINT DeviceToLogical(POINT device) const;
  // A length along x or y in logical units, as device pixels.
  int ScaleX(int logical) const;
  int ScaleY(int logical) const;

  // A premultiplied picture at its own size over what is drawn, its top-left at a logical point.
  void Blend(POINT logical, const Surface& picture);

  // The surface and clip for a memory DC's bitmap.
  void TakeBitmap(HBITMAP handle, const std::shared_ptr<BitmapObject>& object);
};

// The DC a handle names; null, with ERROR_INVALID_HANDLE, when it names none.
std::shared_ptr<DeviceContext> FindDc(HDC hdc);

// A new DC in the machine's table with the default objects selected.
HDC AddDc(std::shared_ptr<DeviceContext> dc);

}  // namespace platform
