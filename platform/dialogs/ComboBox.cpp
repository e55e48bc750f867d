// The "ComboBox" class as a drop-down list (CBS_DROPDOWNLIST) or a drop-down combo box
// (CBS_DROPDOWN, an edit field over the face): its strings (sorted with CBS_SORT) and the
// selection shown in its face or its edit field; closed, the arrows, Home, End and first letters
// choose with CBN_SELCHANGE. A click, F4 or Alt with an arrow drops its list (CBN_DROPDOWN),
// where the arrows and letters move the highlight; a click on a row, Enter, F4 or Alt with an
// arrow chooses the highlighted row, Esc, a click outside or losing the focus closes it
// unchanged (CBN_CLOSEUP either way). The closed face is a line of the font and 4 pixels above
// and below it; the dropped list gets the rest of the height the box was made with.
#include <algorithm>
#include <utility>

#include "platform/dialogs/ComboState.h"
#include "platform/dialogs/ControlPainting.h"
#include "platform/dialogs/ControlState.h"
#include "win/gdi.h"

namespace platform {

namespace {

ComboState& ComboData(HWND hwnd) { return ControlState::Data<ComboState>(hwnd); }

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

// The edit field of a CBS_DROPDOWN shows the selected item.
void ShowComboSelection(HWND hwnd) {
  ComboState& state = ComboData(hwnd);
  const std::u16string* text = state.Text(state.selection);
  WriteComboEdit(state, text != nullptr ? *text : std::u16string());
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Choose(HWND hwnd, int index) {
  ComboState& state = ComboData(hwnd);
  if (state.Count() == 0) return;
  index = std::clamp(index, 0, state.Count() - 1);
  if (index == state.selection) return;
  state.selection = index;
  ShowComboSelection(hwnd);
  Notify(hwnd, CBN_SELCHANGE);
}

// WM_GETTEXT and WM_GETTEXTLENGTH: the edit field's text, or the selected item's.
LRESULT ReadComboText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const ComboState& state = ComboData(hwnd);
  if (state.edit != nullptr) return SendMessageW(state.edit, message, wParam, lParam);
  const std::u16string* text = state.Text(state.selection);
  const std::u16string shown = text != nullptr ? *text : std::u16string();
  if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(shown.size());
  auto* buffer = reinterpret_cast<WCHAR*>(lParam);
  if (buffer == nullptr || wParam == 0) return 0;
  const std::size_t copied = shown.copy(buffer, wParam - 1);
  buffer[copied] = u'\0';
  return static_cast<LRESULT>(copied);
}

// WM_SETTEXT: the edit field's text, which is no item's; a drop-down list selects the item of
// that text, if any.
LRESULT WriteComboText(HWND hwnd, LPARAM lParam) {
  ComboState& state = ComboData(hwnd);
  const auto* text = reinterpret_cast<LPCWSTR>(lParam);
  if (state.edit != nullptr) {
    state.selection = ItemList::kNone;
    WriteComboEdit(state, text != nullptr ? std::u16string(text) : std::u16string());
    return TRUE;
  }
  const int found = text != nullptr ? state.Find(ItemList::kNone, text, true) : ItemList::kNone;
  if (found == ItemList::kNone) return CB_ERR;
  state.selection = found;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

void Drop(HWND hwnd) {
  ComboState& state = ComboData(hwnd);
  if (state.Dropped()) return;
  Notify(hwnd, CBN_DROPDOWN);
  state.hot = state.selection;
  OpenComboList(hwnd, state);
}

// Closes the dropped list, choosing its highlighted row when `choose`.
void CloseUp(HWND hwnd, bool choose) {
  ComboState& state = ComboData(hwnd);
  if (!state.Dropped()) return;
  const HWND list = std::exchange(state.list, nullptr);
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  if (choose && state.hot != ItemList::kNone) Choose(hwnd, state.hot);
  Notify(hwnd, CBN_CLOSEUP);
}

// Moves the dropped list's highlight.
void Highlight(HWND hwnd, int index) {
  ComboState& state = ComboData(hwnd);
  if (state.Count() == 0) return;
  state.hot = std::clamp(index, 0, state.Count() - 1);
  ShowComboHot(state.list, state);
}

// The window keeps only the face's height: a line of its font and the frame around it.
void FitFace(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, ControlMeasure(hwnd).Height() + 8,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceComboEdit(hwnd, ComboData(hwnd));
}

void PaintCombo(HWND hwnd) {
  const ComboState& state = ComboData(hwnd);
  ControlPaint paint(hwnd, WM_CTLCOLORLISTBOX);
  const HDC dc = paint.dc();
  FillRect(dc, &paint.client, paint.brush);
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  RECT face = paint.client;
  face.right = std::max(face.left, face.right - button);
  const std::u16string* text = state.edit == nullptr ? state.Text(state.selection) : nullptr;
  if (text != nullptr) {
    const bool focused = GetFocus() == hwnd && !state.Dropped();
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

// The arrows, Home, End and letters move the dropped list's highlight, or choose while closed.
void MoveTo(HWND hwnd, int index) {
  if (ComboData(hwnd).Dropped()) Highlight(hwnd, index);
  else Choose(hwnd, index);
}

void Key(HWND hwnd, WPARAM key) {
  const ComboState& state = ComboData(hwnd);
  const int at = state.Dropped() ? state.hot : state.selection;
  switch (key) {
    case VK_UP: MoveTo(hwnd, at - 1); break;
    case VK_DOWN: MoveTo(hwnd, at + 1); break;
    case VK_HOME: MoveTo(hwnd, 0); break;
    case VK_END: MoveTo(hwnd, state.Count() - 1); break;
    case VK_RETURN: CloseUp(hwnd, true); break;
    case VK_ESCAPE: CloseUp(hwnd, false); break;
    case VK_F4:
      if (state.Dropped()) CloseUp(hwnd, true);
      else Drop(hwnd);
      break;
    default: break;
  }
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState& state = ComboData(hwnd);
  for (const auto& [comboMessage, listMessage] : kListMessages) {
    if (message != comboMessage) continue;
    LRESULT result = 0;
    state.Handle(listMessage, wParam, lParam, (GetWindowLongW(hwnd, GWL_STYLE) & CBS_SORT) != 0, result);
    if (state.Dropped()) {
      state.hot = std::min(state.hot, state.Count() - 1);
      InvalidateRect(state.list, nullptr, TRUE);
    }
    if (comboMessage == CB_SETCURSEL || comboMessage == CB_SELECTSTRING) ShowComboSelection(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return result;
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)  // from the list or the edit field
    return SendMessageW(GetParent(hwnd), message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      state.droppedHeight = reinterpret_cast<const CREATESTRUCTW*>(lParam)->cy;
      if ((ControlState::Style(hwnd) & 0x3) == CBS_DROPDOWN) MakeComboEdit(hwnd, state);
      FitFace(hwnd);
      return 0;
    case WM_SETFONT: {
      const LRESULT result = ControlState::Default(hwnd, message, wParam, lParam);
      if (state.edit != nullptr) SendMessageW(state.edit, WM_SETFONT, wParam, lParam);
      FitFace(hwnd);
      return result;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return ReadComboText(hwnd, message, wParam, lParam);
    case WM_SETTEXT:
      return WriteComboText(hwnd, lParam);
    case WM_COMMAND:  // the edit field's: typing leaves no item selected
      if (reinterpret_cast<HWND>(lParam) == state.edit && HIWORD(wParam) == EN_CHANGE && !state.writingEdit)
        state.selection = ItemList::kNone;
      return 0;
    case WM_SETFOCUS:
      if (state.edit != nullptr) {
        SetFocus(state.edit);
        return 0;
      }
      return ControlState::Default(hwnd, message, wParam, lParam, &PaintCombo);
    case CB_SETDROPPEDWIDTH:
      state.droppedWidth = static_cast<int>(wParam);
      return static_cast<LRESULT>(wParam);
    case CB_GETDROPPEDWIDTH: {
      RECT face{};
      GetWindowRect(hwnd, &face);
      return std::max<LRESULT>(state.droppedWidth, face.right - face.left);
    }
    case WM_GETDLGCODE: {
      // Dropped, Enter and Esc are the list's, not the dialog's default and cancel buttons.
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      const bool listKey = msg != nullptr && msg->message == WM_KEYDOWN &&
                           (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.Dropped() && listKey ? DLGC_WANTMESSAGE : 0);
    }
    case CB_SHOWDROPDOWN:
      if (wParam != 0) Drop(hwnd);
      else CloseUp(hwnd, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state.Dropped() ? TRUE : FALSE;
    case kComboCloseUp:
      CloseUp(hwnd, wParam != 0);
      return 0;
    case WM_KEYDOWN:
      Key(hwnd, wParam);
      return 0;
    case WM_SYSKEYDOWN:  // Alt with an arrow acts as F4
      if (wParam != VK_UP && wParam != VK_DOWN) return ControlState::Default(hwnd, message, wParam, lParam, &PaintCombo);
      Key(hwnd, VK_F4);
      return 0;
    case WM_CHAR: {
      const int found = state.ByLetter(static_cast<WCHAR>(wParam), state.Dropped() ? state.hot : state.selection);
      if (found != ItemList::kNone) MoveTo(hwnd, found);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      Drop(hwnd);
      return 0;
    case WM_KILLFOCUS:
      if (reinterpret_cast<HWND>(wParam) != state.edit) CloseUp(hwnd, false);
      return ControlState::Default(hwnd, message, wParam, lParam, &PaintCombo);
    case WM_DESTROY:
      if (state.Dropped()) DestroyWindow(std::exchange(state.list, nullptr));
      return ControlState::Default(hwnd, message, wParam, lParam, &PaintCombo);
    default:
      return ControlState::Default(hwnd, message, wParam, lParam, &PaintCombo);
  }
}

}  // namespace

const ControlState::Registration kComboBoxClass(u"ComboBox", &ComboBoxProc);

}  // namespace platform
