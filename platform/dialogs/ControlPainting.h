// How the standard controls draw themselves on WM_PAINT.
#pragma once

#include <string>
#include <string_view>

#include "platform/dialogs/ItemList.h"
#include "win/gdi.h"
#include "win/user.h"

namespace platform {

// A control's paint cycle: its font selected, its parent's colours asked for (WM_CTLCOLOR*,
// with the system's colours set first; a combo box's dropped list asks its combo box), its text
// and state read.
class ControlPaint {
 public:
  ControlPaint(HWND hwnd, UINT colourMessage, HWND colourSource = nullptr);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;

  HDC dc() const { return dc_; }
  // Draws the window text in the control's colours (greyed when disabled); returns its height.
  int Text(RECT area, UINT format) const;

  RECT client{};
  HBRUSH brush = nullptr;
  bool hideAccel = false;
  bool hideFocus = false;
  bool enabled = true;
  std::u16string text;

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_{};
  HDC dc_;
  HGDIOBJ oldFont_ = nullptr;
};

// A device context of the control with its font, for measuring outside WM_PAINT.
class ControlMeasure {
 public:
  explicit ControlMeasure(HWND hwnd);
  ~ControlMeasure();
  ControlMeasure(const ControlMeasure&) = delete;
  ControlMeasure& operator=(const ControlMeasure&) = delete;
  int Width(std::u16string_view text) const;
  int Height() const;  // of a line

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// A list's rows from its first shown item (items.top), a line of the font each, the row
// `highlighted` in the highlight colours; the colours are asked of `colourSource` (null: the
// parent).
void PaintItemRows(HWND hwnd, const ItemList& items, int highlighted, HWND colourSource = nullptr);

void PaintButton(HWND hwnd);
void PaintStatic(HWND hwnd);

}  // namespace platform
