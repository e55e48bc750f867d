// A device context: the surface it draws on (a memory DC's selected bitmap, a window's or the
// screen's surface, or a printer's page), where its device origin lies on that surface, the area
// it may draw in, the selected objects and the drawing attributes.
#pragma once

#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace platform {

class DeviceContext : public GdiObject {
 public:
  // Memory DCs draw on their bitmap; display DCs on a window's or the screen's surface; printer
  // DCs on the printable area of the page being printed.
  enum class Kind { Memory, Display, Printer };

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
  std::shared_ptr<SizedFont> mappedFont;  // the selected font at its device size, in scaled modes

  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backColour = RGB(255, 255, 255);
  int backMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  POINT windowOrg{};
  POINT viewportOrg{};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  UINT textAlign = 0;  // TA_LEFT | TA_TOP
  POINT penPosition{};  // logical
  // Printer DCs: the sheet and where the printable area (the surface) lies on it, in pixels; the
  // document being printed (0 between documents) and whether a page is open.
  SIZE sheet{};
  POINT printableOffset{};
  int printJob = 0;
  bool pageStarted = false;

  // Logical coordinates to surface coordinates and back.
  POINT ToSurface(POINT logical) const;
  RECT ToSurface(const RECT& logical) const;
  POINT ToLogical(POINT surfacePoint) const;
  POINT LogicalToDevice(POINT logical) const;
  POINT DeviceToLogical(POINT device) const;
  // A length along x or y in logical units, as device pixels, and back (signs kept: under a mode
  // whose y grows upward, ScaleY of a positive length is negative).
  int ScaleX(int logical) const;
  int ScaleY(int logical) const;
  int UnscaleX(int device) const;
  int UnscaleY(int device) const;
  // Whether logical units are device pixels (MM_TEXT).
  bool Unscaled() const { return mapMode == MM_TEXT; }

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
