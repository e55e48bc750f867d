/*
 * Turns template measures into pixels. CreateDialogFont makes the font a template asks for,
 * BaseUnitsOf measures a font, and DialogUnitsToPixels scales a rectangle by that measure.
 * MapDialogRect does the same scaling with the base units kept in DialogStates.
 */
#include "platform/dialogs/DialogUnits.h"

#include <algorithm>

#include "platform/dialogs/DialogStates.h"
#include "win/errors.h"

namespace platform {

namespace {
// A memory DC at the screen's resolution, deleted with the object.
class ScreenDc {
 public:
  ScreenDc() : dc_(CreateCompatibleDC(nullptr)) {}
  ~ScreenDc() { DeleteDC(dc_); }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};
}  // namespace

HFONT CreateDialogFont(const DialogFont& font) {
  const ScreenDc dc;
  // A negative height asks GDI for a character height rather than a cell height: 9 points at 96
  // dots per inch give -12.
  const int height = -MulDiv(font.pointSize, GetDeviceCaps(dc.get(), LOGPIXELSY), 72);
  const int weight = font.weight != 0 ? font.weight : FW_NORMAL;
  return CreateFontW(height, 0, 0, 0, weight, font.italic, 0, 0, font.charSet, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.typeface.c_str());
}

SIZE BaseUnitsOf(HFONT font) {
  const ScreenDc dc;
  const HGDIOBJ old = SelectObject(dc.get(), font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  static constexpr WCHAR kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint32W(dc.get(), kAlphabet, 52, &extent);
  // The old object goes back first, so that the DC is not deleted with the caller's font still
  // selected.
  SelectObject(dc.get(), old);
  // An alphabet 312 pixels wide gives 312 / 26 = 12, then (12 + 1) / 2 = 6.
  return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

RECT DialogUnitsToPixels(const RECT& units, SIZE baseUnits) {
  // With base units of 6 by 13, a right edge of 50 becomes 50 * 6 / 4 = 75 pixels.
  return RECT{MulDiv(units.left, baseUnits.cx, 4), MulDiv(units.top, baseUnits.cy, 8),
              MulDiv(units.right, baseUnits.cx, 4), MulDiv(units.bottom, baseUnits.cy, 8)};
}

}  // namespace platform

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  const auto state = platform::DialogStates::Current().Find(hDlg);
  if (!state || lpRect == nullptr) {
    SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *lpRect = platform::DialogUnitsToPixels(*lpRect, state->baseUnits);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  const SIZE units = platform::BaseUnitsOf(nullptr);
  return MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy));
}
