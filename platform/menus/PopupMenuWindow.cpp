/*
 * Lays out one menu level in the constructor and paints it later from that stored layout. The
 * constructor measures the items in the given font and fills columns_ and rows_ in step with
 * items_, so one index addresses the same item in all three. The window's user data points back to
 * the object, and Procedure uses it to route WM_PAINT to Paint, which hands the rows to PaintItem.
 * ItemRect and ItemAt convert between those client rows and screen coordinates, while SetHighlight
 * changes the lit row and repaints at once.
 */
#include "platform/menus/PopupMenuWindow.h"

#include <algorithm>

#include "platform/user/Screen.h"
#include "platform/user/WindowClasses.h"
#include "win/gdi.h"

namespace platform {

namespace {

constexpr int kBorder = 3;
// Shared by TextWidth and PaintItem so that labels are measured the way they are drawn.
// DT_NOPREFIX is absent, so DrawTextW treats an ampersand as a mnemonic prefix in both.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

// Registers the window class from a constructor, so the namespace-scope object below does it
// during static initialisation and CreateWindowExW can later find the class by name.
struct PopupMenuClass {
  PopupMenuClass() {
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.style = CS_SAVEBITS | CS_DBLCLKS;
    description.lpfnWndProc = &PopupMenuWindow::Procedure;
    // A class brush may be a system colour index plus one; the offset keeps index 0 distinct from
    // a null brush.
    description.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
    description.lpszClassName = u"#32768";
    WindowClasses::AddSystemClass(description);
  }
};
const PopupMenuClass kPopupMenuClass;

// Converts a length given for 96 DPI, rounding to nearest: at 120 DPI, 4 becomes 5 and 6 (7.5)
// becomes 8. kBorder does not go through here and stays 3 pixels.
int Scaled(int pixels) { return MulDiv(pixels, Machine::Current().Get<Screen>().Dpi(), 96); }

// The label and the accelerator text that follows a tab.
std::u16string Label(const std::u16string& text) { return text.substr(0, text.find(u'\t')); }
// Without a tab, npos + 1 would wrap to 0 and return the whole text, hence the explicit empty
// case. "Exit\tAlt+X" gives "Alt+X".
std::u16string Accelerator(const std::u16string& text) {
  const auto tab = text.find(u'\t');
  return tab == std::u16string::npos ? std::u16string() : text.substr(tab + 1);
}

int TextWidth(HDC dc, const std::u16string& text) {
  if (text.empty()) return 0;
  RECT r{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kTextFormat | DT_CALCRECT);
  return r.right - r.left;
}

void Fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// A check mark drawn in square `box`, in the colour of text index `colour`.
void CheckMark(HDC dc, const RECT& box, int colour) {
  // In a 20 by 20 box, side is 10, stroke 2, left 5, bottom 15 and knee 3: y runs from 12 down to
  // 15 at i = 3, then up to 8 at i = 10.
  const int side = std::min(box.right - box.left, box.bottom - box.top) / 2;
  const int stroke = std::max(1, side / 5);
  const int left = box.left + (box.right - box.left - side) / 2;
  const int bottom = box.top + (box.bottom - box.top + side) / 2;
  const HBRUSH brush = GetSysColorBrush(colour);
  const int knee = side / 3;
  for (int i = 0; i <= side; ++i) {
    // Down the short stroke to the knee, then up the long one.
    const int y = i <= knee ? bottom - knee + i : bottom - (i - knee);
    const RECT dot{left + i, y - stroke, left + i + stroke, y + stroke};
    FillRect(dc, &dot, brush);
  }
}

// A small triangle pointing right, centred in `box`.
void Arrow(HDC dc, const RECT& box, int colour) {
  // A box 20 pixels high gives half = 3, so the columns are 6, 4 and 2 pixels tall, narrowing to
  // the right.
  const int half = std::max(2, (box.bottom - box.top) / 6);
  const int x = box.left + (box.right - box.left - half) / 2;
  const int y = box.top + (box.bottom - box.top) / 2;
  const HBRUSH brush = GetSysColorBrush(colour);
  for (int i = 0; i < half; ++i) {
    const RECT column{x + i, y - (half - i), x + i + 1, y + (half - i)};
    FillRect(dc, &column, brush);
  }
}

}  // namespace

PopupMenuWindow::PopupMenuWindow(HMENU menu, HWND owner, HFONT font) : menu_(menu), font_(font) {
  // A menu the table does not know yields no items; the layout then has one empty column and the
  // window is still created.
  items_ = MenuTable::Current().Items(menu).value_or(std::vector<MenuEntry>{});
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int rowHeight = metrics.tmHeight + Scaled(4);
  const int separatorHeight = Scaled(8);
  checkWidth_ = rowHeight;
  // An item with a break starts a new column; MF_MENUBARBREAK puts a line before it.
  int columnCount = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    // A break on the first item is ignored, so with items present no column is ever empty. The
    // layout loop relies on this when it reads items_[i] at the start of a later column.
    if (i > 0 && (items_[i].flags & (MF_MENUBARBREAK | MF_MENUBREAK)) != 0) ++columnCount;
    columns_.push_back(columnCount);
  }
  std::vector<int> labels(static_cast<size_t>(columnCount) + 1, 0);
  std::vector<int> accelerators(labels.size(), 0);
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto c = static_cast<size_t>(columns_[i]);
    labels[c] = std::max(labels[c], TextWidth(dc, Label(items_[i].text)));
    accelerators[c] = std::max(accelerators[c], TextWidth(dc, Accelerator(items_[i].text)));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  const int barGap = Scaled(6);
  int x = kBorder;
  int bottom = kBorder;
  size_t i = 0;
  for (size_t c = 0; c < labels.size(); ++c) {
    // Here i is already the first item of column c, because the inner loop stopped there. With x =
    // 81 and a gap of 6, the line's two pixels fall at 83 and 84 and the column starts at 87.
    if (c > 0 && (items_[i].flags & MF_MENUBARBREAK) != 0) {
      bars_.push_back(x + barGap / 2 - 1);
      x += barGap;
    }
    const int gap = accelerators[c] > 0 ? Scaled(16) : 0;
    // The last rowHeight reserves a square for the submenu arrow, mirroring the check square on
    // the left. PaintItem recovers its size from the row's height.
    const int width = checkWidth_ + labels[c] + gap + accelerators[c] + rowHeight;
    int y = kBorder;
    for (; i < items_.size() && static_cast<size_t>(columns_[i]) == c; ++i) {
      const int height = items_[i].Separator() ? separatorHeight : rowHeight;
      rows_.push_back(RECT{x, y, x + width, y + height});
      y += height;
    }
    bottom = std::max(bottom, y);
    x += width;
  }
  size_ = SIZE{x + kBorder, bottom + kBorder};
  window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"#32768", u"", WS_POPUP, 0, 0, size_.cx, size_.cy,
                            owner, nullptr, nullptr, nullptr);
  // Messages sent during creation arrive before this pointer is set, so Procedure passes them to
  // DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PopupMenuWindow::~PopupMenuWindow() {
  // The window can already be gone, since destroying an owner destroys the windows it owns.
  // Clearing the pointer first keeps messages sent by DestroyWindow away from the dying object.
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

RECT PopupMenuWindow::ItemRect(int index) const {
  // Passing the -1 that ItemAt returns for no item makes at() throw, so callers must filter it
  // out.
  RECT r = rows_.at(static_cast<size_t>(index));
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

// PtInRect excludes the right and bottom edges, so adjoining rows never both match. The border,
// the gap around a bar and the space under a shorter column give -1, though Contains is true
// there.
int PopupMenuWindow::ItemAt(POINT screen) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const RECT row = ItemRect(static_cast<int>(i));
    if (PtInRect(&row, screen)) return static_cast<int>(i);
  }
  return -1;
}

bool PopupMenuWindow::Contains(POINT screen) const {
  RECT r{};
  GetWindowRect(window_, &r);
  return PtInRect(&r, screen) != FALSE;
}

void PopupMenuWindow::ShowAt(POINT topLeft) {
  SetWindowPos(window_, HWND_TOPMOST, topLeft.x, topLeft.y, size_.cx, size_.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(window_);
}

void PopupMenuWindow::SetHighlight(int index) {
  if (index == highlight_) return;
  highlight_ = index;
  // No background erase is requested because Paint fills the whole client area itself.
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
}

void PopupMenuWindow::PaintItem(HDC dc, int index) const {
  const MenuEntry& item = items_[static_cast<size_t>(index)];
  const RECT row = rows_[static_cast<size_t>(index)];
  if (item.Separator()) {
    const int middle = (row.top + row.bottom) / 2;
    Fill(dc, RECT{row.left + 1, middle - 1, row.right - 1, middle}, COLOR_BTNSHADOW);
    Fill(dc, RECT{row.left + 1, middle, row.right - 1, middle + 1}, COLOR_BTNHIGHLIGHT);
    return;
  }
  const bool lit = index == highlight_;
  if (lit) Fill(dc, row, COLOR_HIGHLIGHT);
  // Disabled is tested before lit, so a greyed item keeps its grey text even on the highlight.
  const int colour = !item.Enabled() ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  if ((item.flags & MF_CHECKED) != 0) CheckMark(dc, RECT{row.left, row.top, row.left + checkWidth_, row.bottom}, colour);
  SetTextColor(dc, GetSysColor(colour));
  // Label and accelerator share this rectangle, one aligned left and the other right; the gap
  // added by the constructor keeps them apart.
  RECT text{row.left + checkWidth_, row.top, row.right - (row.bottom - row.top), row.bottom};
  const std::u16string label = Label(item.text);
  const std::u16string accelerator = Accelerator(item.text);
  DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, kTextFormat);
  if (!accelerator.empty())
    DrawTextW(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  if (item.Popup()) Arrow(dc, RECT{row.right - (row.bottom - row.top), row.top, row.right, row.bottom}, colour);
}

void PopupMenuWindow::Paint() {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  Fill(dc, client, COLOR_MENU);
  Fill(dc, RECT{client.left, client.top, client.right, client.top + 1}, COLOR_BTNSHADOW);
  Fill(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, COLOR_BTNSHADOW);
  Fill(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, COLOR_BTNSHADOW);
  Fill(dc, RECT{client.right - 1, client.top, client.right, client.bottom}, COLOR_BTNSHADOW);
  const HGDIOBJ old = SelectObject(dc, font_);
  // Opaque text would paint the background colour over the highlight filled behind it.
  SetBkMode(dc, TRANSPARENT);
  for (const int bar : bars_) {
    Fill(dc, RECT{bar, client.top + kBorder, bar + 1, client.bottom - kBorder}, COLOR_BTNSHADOW);
    Fill(dc, RECT{bar + 1, client.top + kBorder, bar + 2, client.bottom - kBorder}, COLOR_BTNHIGHLIGHT);
  }
  for (size_t i = 0; i < items_.size(); ++i) PaintItem(dc, static_cast<int>(i));
  SelectObject(dc, old);
  EndPaint(window_, &paint);
}

LRESULT PopupMenuWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<PopupMenuWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_PAINT && self != nullptr) {
    self->Paint();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace platform
