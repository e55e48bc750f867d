// The "ComboBox" class as a drop-down list (CBS_DROPDOWNLIST): its strings (sorted with
// CBS_SORT), the selection shown in its face, the arrows, Home and End choosing with
// CBN_SELCHANGE, and F4 or a click dropping it down (CBN_DROPDOWN) and closing it (CBN_CLOSEUP).
// The dropped list itself is not drawn.
#include <algorithm>
#include <utility>

#include "platform/dialogs/ControlPainting.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/ItemList.h"
#include "win/gdi.h"

namespace platform {

namespace {

struct ComboState : ItemList {
  bool dropped = false;
  int droppedHeight = 0;  // the window's height as made: the face and the dropped list
};

ComboState& State(HWND hwnd) { return ControlState::Data<ComboState>(hwnd); }

// The combo box's messages that the list box shares, by their list box numbers.
constexpr std::pair<UINT, UINT> kListMessages[] = {
    {CB_ADDSTRING, LB_ADDSTRING},       {CB_DELETESTRING, LB_DELETESTRING}, {CB_GETCOUNT, LB_GETCOUNT},
    {CB_GETCURSEL, LB_GETCURSEL},       {CB_GETLBTEXT, LB_GETTEXT},         {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
    {CB_INSERTSTRING, LB_INSERTSTRING}, {CB_RESETCONTENT, LB_RESETCONTENT}, {CB_FINDSTRING, LB_FINDSTRING},
    {CB_SELECTSTRING, LB_SELECTSTRING}, {CB_SETCURSEL, LB_SETCURSEL},       {CB_GETITEMDATA, LB_GETITEMDATA},
    {CB_SETITEMDATA, LB_SETITEMDATA},   {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT}};

void Notify(HWND hwnd, UINT code) {
  SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

void Choose(HWND hwnd, int index) {
  ComboState& state = State(hwnd);
  if (state.Count() == 0) return;
  index = std::clamp(index, 0, state.Count() - 1);
  if (index == state.selection) return;
  state.selection = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, CBN_SELCHANGE);
}

void Drop(HWND hwnd, bool down) {
  ComboState& state = State(hwnd);
  if (state.dropped == down) return;
  if (down) Notify(hwnd, CBN_DROPDOWN);
  state.dropped = down;
  if (!down) Notify(hwnd, CBN_CLOSEUP);
}

// The window keeps only the face's height: a line of its font and the frame around it.
void FitFace(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, ControlMeasure(hwnd).Height() + 8,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND hwnd) {
  const ComboState& state = State(hwnd);
  ControlPaint paint(hwnd, WM_CTLCOLORLISTBOX);
  const HDC dc = paint.dc();
  FillRect(dc, &paint.client, paint.brush);
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  RECT face = paint.client;
  face.right = std::max(face.left, face.right - button);
  if (const std::u16string* text = state.Text(state.selection); text != nullptr) {
    const bool focused = GetFocus() == hwnd;
    RECT row{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
    if (focused) {
      FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    row.left += 2;
    DrawTextW(dc, text->c_str(), static_cast<int>(text->size()), &row, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  const RECT arrowBox{face.right, paint.client.top, paint.client.right, paint.client.bottom};
  FillRect(dc, &arrowBox, GetSysColorBrush(COLOR_BTNFACE));
  // A small triangle pointing down, one row narrower each line.
  const int middleX = (arrowBox.left + arrowBox.right) / 2;
  const int top = (arrowBox.top + arrowBox.bottom) / 2 - 2;
  for (int row = 0; row < 4; ++row) {
    const RECT line{middleX - 3 + row, top + row, middleX + 4 - row, top + row + 1};
    FillRect(dc, &line, GetSysColorBrush(paint.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState& state = State(hwnd);
  for (const auto& [comboMessage, listMessage] : kListMessages) {
    if (message != comboMessage) continue;
    LRESULT result = 0;
    state.Handle(listMessage, wParam, lParam, (GetWindowLongW(hwnd, GWL_STYLE) & CBS_SORT) != 0, result);
    InvalidateRect(hwnd, nullptr, TRUE);
    return result;
  }
  switch (message) {
    case WM_CREATE:
      state.droppedHeight = reinterpret_cast<const CREATESTRUCTW*>(lParam)->cy;
      FitFace(hwnd);
      return 0;
    case WM_SETFONT: {
      const LRESULT result = ControlState::Default(hwnd, message, wParam, lParam);
      FitFace(hwnd);
      return result;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_SHOWDROPDOWN:
      Drop(hwnd, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state.dropped ? TRUE : FALSE;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_UP: Choose(hwnd, state.selection - 1); break;
        case VK_DOWN: Choose(hwnd, state.selection + 1); break;
        case VK_HOME: Choose(hwnd, 0); break;
        case VK_END: Choose(hwnd, state.Count() - 1); break;
        case VK_F4: Drop(hwnd, !state.dropped); break;
        default: break;
      }
      return 0;
    case WM_CHAR:
      if (const int found = state.ByLetter(static_cast<WCHAR>(wParam)); found != ItemList::kNone) Choose(hwnd, found);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      Drop(hwnd, !state.dropped);
      return 0;
    case WM_KILLFOCUS:
      Drop(hwnd, false);
      return ControlState::Default(hwnd, message, wParam, lParam, &Paint);
    default:
      return ControlState::Default(hwnd, message, wParam, lParam, &Paint);
  }
}

}  // namespace

const ControlState::Registration kComboBoxClass(u"ComboBox", &ComboBoxProc);

}  // namespace platform
