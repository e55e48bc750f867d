// The "#32768" window that shows one level of a popup menu: its items laid out in the menu
// font in columns (an item with MF_MENUBREAK or MF_MENUBARBREAK starts one, the bar break
// behind an etched line), checks, greyed texts, separators, submenu arrows and the highlighted
// row.
#pragma once

#include <vector>

#include "platform/menus/MenuTable.h"
#include "win/user.h"

namespace platform {

class PopupMenuWindow {
 public:
  // Lays the menu out and makes its window (hidden) at the screen's DPI.
  PopupMenuWindow(HMENU menu, HWND owner, HFONT font);
  ~PopupMenuWindow();
  PopupMenuWindow(const PopupMenuWindow&) = delete;
  PopupMenuWindow& operator=(const PopupMenuWindow&) = delete;

  HMENU Menu() const { return menu_; }
  HWND Window() const { return window_; }
  const std::vector<MenuEntry>& Items() const { return items_; }
  SIZE Size() const { return size_; }
  // The column of an item, from 0.
  int Column(int index) const { return columns_.at(static_cast<size_t>(index)); }
  // An item's row in screen coordinates.
  RECT ItemRect(int index) const;
  // The item under a screen point, -1 for none (a separator counts as an item).
  int ItemAt(POINT screen) const;
  bool Contains(POINT screen) const;

  void ShowAt(POINT topLeft);
  int Highlight() const { return highlight_; }
  void SetHighlight(int index);

  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Paint();
  void PaintItem(HDC dc, int index) const;

  HMENU menu_;
  HFONT font_;
  std::vector<MenuEntry> items_;
  std::vector<RECT> rows_;  // client coordinates
  std::vector<int> columns_;
  std::vector<int> bars_;  // the x of each line between columns
  SIZE size_{};
  int checkWidth_ = 0;
  int highlight_ = -1;
  HWND window_ = nullptr;
};

}  // namespace platform
