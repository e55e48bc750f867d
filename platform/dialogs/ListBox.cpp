// The "ListBox" class, single selection: strings (sorted with LBS_SORT), the arrows, Page Up and
// Down, Home, End and first letters moving the selection, clicks choosing an item, and
// LBN_SELCHANGE and LBN_DBLCLK with LBS_NOTIFY for what the user did.
#include <algorithm>

#include "platform/dialogs/ControlPainting.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/ItemList.h"
#include "win/gdi.h"

namespace platform {

namespace {

ItemList& Items(HWND hwnd) { return ControlState::Data<ItemList>(hwnd); }

// At least 1, since row counts and click positions are divided by it.
int ItemHeight(HWND hwnd) { return std::max(1, ControlMeasure(hwnd).Height()); }
int VisibleListRows(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom) / ItemHeight(hwnd));
}

// Sent, not posted, so the parent has handled the code before this returns. The low word carries
// the control id, the high word the code.
void NotifyListParent(HWND hwnd, UINT code) {
  if ((ControlState::Style(hwnd) & LBS_NOTIFY) == 0) return;
  SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// The user chose `index`: the selection moves there and into view.
void ChooseListItem(HWND hwnd, int index) {
  ItemList& items = Items(hwnd);
  // With no items the clamp below would get an upper bound of -1, under its lower bound.
  if (items.Count() == 0) return;
  index = std::clamp(index, 0, items.Count() - 1);
  const int shown = VisibleListRows(hwnd);
  if (index < items.top) items.top = index;
  // Scrolls just far enough to make the item the last full row: with 5 rows, index 7 sets top to
  // 3.
  if (index >= items.top + shown) items.top = index - shown + 1;
  const bool changed = index != items.selection;
  items.selection = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  // Comes last so that a parent asking for the selection in its handler gets the new one. Choosing
  // the selected item again sends nothing.
  if (changed) NotifyListParent(hwnd, LBN_SELCHANGE);
}

void PaintList(HWND hwnd) {
  const ItemList& items = Items(hwnd);
  PaintItemRows(hwnd, items, items.selection);
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ItemList& items = Items(hwnd);
  // Item messages are answered here without ChooseListItem, so LB_SETCURSEL sends no
  // LBN_SELCHANGE.
  if (LRESULT result = 0; items.Handle(message, wParam, lParam, (ControlState::Style(hwnd) & LBS_SORT) != 0, result)) {
    InvalidateRect(hwnd, nullptr, TRUE);
    return result;
  }
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_GETTOPINDEX:
      return items.top;
    case LB_SETTOPINDEX:
      if (!items.Valid(static_cast<int>(wParam))) return LB_ERR;
      items.top = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN: {
      const int at = items.selection;
      switch (wParam) {
        case VK_UP: ChooseListItem(hwnd, at - 1); break;
        case VK_DOWN: ChooseListItem(hwnd, at + 1); break;
        case VK_PRIOR: ChooseListItem(hwnd, at - VisibleListRows(hwnd) + 1); break;
        // One row short of a page, so the old item stays in view: with 5 rows, top 0 and selection
        // 4, the selection goes to 8 and top to 4.
        case VK_NEXT: ChooseListItem(hwnd, at + VisibleListRows(hwnd) - 1); break;
        case VK_HOME: ChooseListItem(hwnd, 0); break;
        case VK_END: ChooseListItem(hwnd, items.Count() - 1); break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR:
      // The search starts after the selection, so repeating a letter walks through the items that
      // begin with it and wraps round.
      if (const int found = items.ByLetter(static_cast<WCHAR>(wParam), items.selection); found != ItemList::kNone) ChooseListItem(hwnd, found);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      // With rows 16 high and top 3, a click at y 40 falls in row 2 and picks item 5. A click
      // below the last item fails Valid and changes nothing.
      const int index = items.top + GET_Y_LPARAM(lParam) / ItemHeight(hwnd);
      if (!items.Valid(index)) return 0;
      ChooseListItem(hwnd, index);
      if (message == WM_LBUTTONDBLCLK) NotifyListParent(hwnd, LBN_DBLCLK);
      return 0;
    }
    default:
      return ControlState::Default(hwnd, message, wParam, lParam, &PaintList);
  }
}

}  // namespace

// Constructed during static initialization, with no call needed from elsewhere in this code.
const ControlState::Registration kListBoxClass(u"ListBox", &ListBoxProc);

}  // namespace platform
