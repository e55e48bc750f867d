/*
 * Hands out GDI handles and maps them back to their objects. The constructor fills the table with
 * the stock objects through AddStock, which marks each one so that Remove refuses it; later
 * objects come in through Add. The mutex guards the map and the next handle value, while the stock
 * arrays and the stock count are written only during construction and read afterwards without
 * relying on it.
 */
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/gdi/FreeTypeFaces.h"
#include "platform/gdi/SysColours.h"

namespace platform {

namespace {

std::shared_ptr<BrushObject> SolidBrush(COLORREF colour, bool hollow = false) {
  auto brush = std::make_shared<BrushObject>();
  brush->colour = colour;
  brush->hollow = hollow;
  return brush;
}

std::shared_ptr<PenObject> StockPen(DWORD style, COLORREF colour) {
  auto pen = std::make_shared<PenObject>(false);
  pen->style = style;
  pen->colour = colour;
  return pen;
}

LOGFONTW StockFont(LONG height, LONG weight, std::u16string_view face) {
  LOGFONTW log{};
  log.lfHeight = height;
  log.lfWeight = weight;
  log.lfCharSet = DEFAULT_CHARSET;
  // Cuts the name at LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator that
  // IsSerifFace needs to find its length.
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), log.lfFaceName);
  return log;
}

// The twenty colours every palette device reserves.
std::vector<PALETTEENTRY> DefaultPaletteEntries() {
  constexpr std::array<COLORREF, 20> kStatic = {
      RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
      RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
      RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
      RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
  std::vector<PALETTEENTRY> entries;
  for (COLORREF c : kStatic) entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
  return entries;
}

}  // namespace

// Fonts come from the machine passed in, not from Machine::Current(). Stock numbers not assigned
// here stay null in stock_.
GdiObjects::GdiObjects(Machine& machine) {
  constexpr BYTE kLightGrey = 192;
  constexpr BYTE kGrey = 128;
  constexpr BYTE kDarkGrey = 64;
  stock_[WHITE_BRUSH] = AddStock(SolidBrush(RGB(255, 255, 255)));
  stock_[LTGRAY_BRUSH] = AddStock(SolidBrush(RGB(kLightGrey, kLightGrey, kLightGrey)));
  stock_[GRAY_BRUSH] = AddStock(SolidBrush(RGB(kGrey, kGrey, kGrey)));
  stock_[DKGRAY_BRUSH] = AddStock(SolidBrush(RGB(kDarkGrey, kDarkGrey, kDarkGrey)));
  stock_[BLACK_BRUSH] = AddStock(SolidBrush(RGB(0, 0, 0)));
  stock_[NULL_BRUSH] = AddStock(SolidBrush(0, true));
  stock_[WHITE_PEN] = AddStock(StockPen(PS_SOLID, RGB(255, 255, 255)));
  stock_[BLACK_PEN] = AddStock(StockPen(PS_SOLID, RGB(0, 0, 0)));
  stock_[NULL_PEN] = AddStock(StockPen(PS_NULL, 0));
  auto& fonts = machine.Get<FontLibrary>();
  constexpr LONG kSystemCell = 16;
  constexpr LONG kGuiEm = -11;
  // A positive height is a cell and a negative one an em. So the system font becomes the bold sans
  // file fitted to a 16-pixel cell, and the GUI font the regular sans file at 11 pixels per em.
  const LOGFONTW system = StockFont(kSystemCell, FW_BOLD, u"System");
  const LOGFONTW gui = StockFont(kGuiEm, FW_NORMAL, u"MS Shell Dlg");
  auto systemFont = std::make_shared<FontObject>(system, fonts.Resolve(system));
  systemFont->scalesWithDpi = true;
  stock_[SYSTEM_FONT] = AddStock(systemFont);
  stock_[DEFAULT_GUI_FONT] = AddStock(std::make_shared<FontObject>(gui, fonts.Resolve(gui)));
  for (int i = 0; i < kSysColours; ++i) {
    auto brush = SolidBrush(0);
    // The colour stays 0 here; the index tells which system colour the brush stands for.
    brush->sysColour = i;
    sysBrushes_[static_cast<std::size_t>(i)] = static_cast<HBRUSH>(AddStock(brush));
  }
  stock_[DEFAULT_PALETTE] = AddStock(std::make_shared<PaletteObject>(DefaultPaletteEntries()));
  defaultBitmap_ = static_cast<HBITMAP>(AddStock(std::make_shared<BitmapObject>(std::make_shared<Surface>(1, 1), false)));
}

GdiObjects& GdiObjects::Current() { return Machine::Current().Get<GdiObjects>(); }

HGDIOBJ GdiObjects::AddStock(std::shared_ptr<GdiObject> object) {
  object->stock = true;
  ++stockCount_;
  return Add(std::move(object));
}

// The object must not be null, since Remove reads its stock flag. Handles rise by 4, from
// 0x00200010 to 0x00200014 and so on, and are not put back into use after removal, so a stale
// handle does not find a newer object.
HGDIOBJ GdiObjects::Add(std::shared_ptr<GdiObject> object) {
  std::lock_guard<std::mutex> lock(mutex_);
  const UINT_PTR handle = next_;
  next_ += 4;
  objects_.emplace(handle, std::move(object));
  return reinterpret_cast<HGDIOBJ>(handle);
}

// Returns a shared pointer, so the object outlives a Remove on another thread for as long as the
// caller holds it. An unknown or null handle gives null.
std::shared_ptr<GdiObject> GdiObjects::Find(HGDIOBJ handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = objects_.find(reinterpret_cast<UINT_PTR>(handle));
  return it != objects_.end() ? it->second : nullptr;
}

bool GdiObjects::Remove(HGDIOBJ handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = objects_.find(reinterpret_cast<UINT_PTR>(handle));
  if (it == objects_.end() || it->second->stock) return false;
  // If the table held the last reference, the destructor runs here under the lock, so an object's
  // destructor must not call back into this table.
  objects_.erase(it);
  return true;
}

HGDIOBJ GdiObjects::Stock(int index) const {
  // Null also comes back for a number in range that has no stock object.
  if (index < 0 || index >= kStockCount) return nullptr;
  return stock_[static_cast<std::size_t>(index)];
}

HBRUSH GdiObjects::SysColourBrush(int index) const {
  if (index < 0 || index >= kSysColours) return nullptr;
  return sysBrushes_[static_cast<std::size_t>(index)];
}

std::size_t GdiObjects::LiveCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Cannot go below zero, because stock objects are counted once and never leave the map.
  return objects_.size() - stockCount_;
}

}  // namespace platform
