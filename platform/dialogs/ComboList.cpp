// The "ComboLBox" popup of a drop-down combo box: the combo box's items, the row under the mouse
// highlighted, in the colours its combo box gives (WM_CTLCOLORLISTBOX); a release over a row
// chooses it, a press outside closes the list unchanged.
#include <algorithm>

#include "platform/dialogs/ComboState.h"
#include "platform/dialogs/ControlPainting.h"
#include "platform/dialogs/ControlState.h"
#include "platform/user/Screen.h"

namespace platform {

namespace {

// The popup keeps only its combo box; items, highlight and scroll position stay in that box's
// ComboState.
struct ListOwner : ControlState::Object {
  HWND combo = nullptr;
};

// Null until OpenComboList stores it after creating the window, so messages sent during creation
// must not reach StateOf.
HWND ComboOf(HWND list) { return ControlState::Data<ListOwner>(list).combo; }
ComboState& StateOf(HWND list) { return ControlState::Data<ComboState>(ComboOf(list)); }
// At least 1, because callers divide by it.
int RowHeight(HWND list) { return std::max(1, ControlMeasure(list).Height()); }

// The row under a point of the list's client area, kNone outside it.
int RowAt(HWND list, POINT at) {
  // Points outside do arrive, since the list holds the capture. With top 3 and rows of 16 pixels,
  // y = 40 gives 3 + 40 / 16 = row 5; blank space below the last item gives kNone.
  RECT client{};
  GetClientRect(list, &client);
  if (!PtInRect(&client, at)) return ItemList::kNone;
  const ComboState& state = StateOf(list);
  const int row = state.top + at.y / RowHeight(list);
  return state.Valid(row) ? row : ItemList::kNone;
}

LRESULT ComboListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      const ComboState& state = StateOf(list);
      PaintItemRows(list, state, state.hot, ComboOf(list));
      return 0;
    }
    case WM_MOUSEMOVE:
      if (const int row = RowAt(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); row != ItemList::kNone) {
        ComboState& state = StateOf(list);
        if (row != state.hot) {
          state.hot = row;
          InvalidateRect(list, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      if (RowAt(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == ItemList::kNone)
        SendMessageW(ComboOf(list), kComboCloseUp, FALSE, 0);
      return 0;
    case WM_LBUTTONUP:
      if (const int row = RowAt(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); row != ItemList::kNone) {
        // Set first, because the combo box chooses whatever row is `hot`. Closing destroys this
        // window, so nothing may use `list` after the message.
        StateOf(list).hot = row;
        SendMessageW(ComboOf(list), kComboCloseUp, TRUE, 0);
      }
      return 0;
    default:
      return ControlState::Default(list, message, wParam, lParam);
  }
}

const ControlState::Registration kComboListClass(u"ComboLBox", &ComboListProc);

}  // namespace

// Creates the popup hidden and one pixel high, since its real height depends on the font it is
// given next. On failure state.list stays null and the box still counts as closed.
HWND OpenComboList(HWND combo, ComboState& state) {
  RECT face{};
  GetWindowRect(combo, &face);
  const HWND list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"ComboLBox", u"", WS_POPUP | WS_BORDER,
                                    face.left, face.bottom, face.right - face.left, 1, GetAncestor(combo, GA_ROOT),
                                    nullptr, nullptr, nullptr);
  if (list == nullptr) return nullptr;
  ControlState::Data<ListOwner>(list).combo = combo;
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(ControlState::Font(combo)), FALSE);
  // Whole rows in what the box was made taller than its face, however many items there are.
  const int row = RowHeight(list);
  const int frame = 2 * GetSystemMetrics(SM_CYBORDER);
  // A droppedHeight of 120, a face of 24, a frame of 2 and rows of 16 leave 94, which is 5 whole
  // rows: 80 + 2 = 82. A box made no taller than its face still gets one row.
  const int height = std::max(row, state.droppedHeight - (face.bottom - face.top) - frame) / row * row + frame;
  const int width = std::max(static_cast<int>(face.right - face.left), state.droppedWidth);
  const RECT work = Machine::Current().Get<Screen>().WorkArea();
  // Goes above only if it overflows below and fits above. With a work area from 0 to 1040, a face
  // from 1000 to 1024 and a height of 82, the top is 918.
  const int top = face.bottom + height > work.bottom && face.top - height >= work.top ? face.top - height : face.bottom;
  SetWindowPos(list, HWND_TOPMOST, face.left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  state.list = list;
  ShowComboHot(list, state);
  // Brings presses outside the popup to ComboListProc, which closes the list on them.
  SetCapture(list);
  return list;
}

// Scrolls no further than needed: with 5 rows shown from top 0, a highlight on row 7 moves the top
// to 3, making it the last row shown.
void ShowComboHot(HWND list, ComboState& state) {
  RECT client{};
  GetClientRect(list, &client);
  const int shown = std::max(1, static_cast<int>(client.bottom) / RowHeight(list));
  if (state.hot != ItemList::kNone) {
    if (state.hot < state.top) state.top = state.hot;
    if (state.hot >= state.top + shown) state.top = state.hot - shown + 1;
  }
  InvalidateRect(list, nullptr, TRUE);
}

}  // namespace platform
