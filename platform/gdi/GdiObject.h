// The objects behind GDI handles: bitmaps, brushes, pens, fonts, regions (device contexts are
// in DeviceContext.h). The machine's object table (GdiObjects) owns them.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "win/gdi.h"

namespace platform {

class SizedFont;

struct GdiObject {
  explicit GdiObject(DWORD type) : type(type) {}
  virtual ~GdiObject() = default;
  DWORD type;          // OBJ_*
  bool stock = false;  // never deleted
};

struct BitmapObject : GdiObject {
  explicit BitmapObject(std::shared_ptr<Surface> surface, bool dibSection)
      : GdiObject(OBJ_BITMAP), surface(std::move(surface)), dibSection(dibSection) {}
  std::shared_ptr<Surface> surface;
  bool dibSection;
  // One bit per pixel: the surface holds only black (0) and white (1).
  bool monochrome = false;
  HDC selectedInto = nullptr;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  bool hollow = false;
  COLORREF colour = 0;
  int sysColour = -1;  // a system colour brush follows the current scheme
};

struct PenObject : GdiObject {
  explicit PenObject(bool extended) : GdiObject(extended ? OBJ_EXTPEN : OBJ_PEN) {}
  DWORD style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
};

struct FontObject : GdiObject {
  FontObject(const LOGFONTW& log, std::shared_ptr<SizedFont> font)
      : GdiObject(OBJ_FONT), log(log), font(std::move(font)) {}
  LOGFONTW log;
  std::shared_ptr<SizedFont> font;
  // The stock system font: its size is for 96 DPI and grows with the device's DPI.
  bool scalesWithDpi = false;
  // Its sizes at other DPIs, by DPI, made on first use.
  std::mutex scaledMutex;
  std::map<int, std::shared_ptr<SizedFont>> scaled;
};

struct RegionObject : GdiObject {
  explicit RegionObject(Region region) : GdiObject(OBJ_REGION), region(std::move(region)) {}
  Region region;
};

struct PaletteObject : GdiObject {
  explicit PaletteObject(std::vector<PALETTEENTRY> entries) : GdiObject(OBJ_PAL), entries(std::move(entries)) {}
  std::vector<PALETTEENTRY> entries;
};

// Icons share the table but are no GDI object type: GetObjectType gives 0 and DeleteObject
// refuses them.
struct IconObject : GdiObject {
  IconObject(Surface pixels, bool shared) : GdiObject(0), pixels(std::move(pixels)), shared(shared) {}
  Surface pixels;  // premultiplied
  bool shared;     // LoadIconW's: DestroyIcon leaves it
};

}  // namespace platform
