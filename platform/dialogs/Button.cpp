// The "Button" class: push and default push buttons (click, Space, BM_CLICK), check boxes and
// radio buttons (an automatic radio button clears the others of its group), group boxes and
// owner-drawn buttons. Drawing happens only in WM_PAINT, so a subclass that paints itself is
// never painted over.
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/ControlPainting.h"

namespace platform {

namespace {

// Types are numbers within BS_TYPEMASK, not flags, so the whole field is compared: BS_GROUPBOX is
// 7 and shares a bit with BS_CHECKBOX, which is 2.
bool IsGroupBox(DWORD style) { return (style & BS_TYPEMASK) == BS_GROUPBOX; }

UINT Type(HWND hwnd) { return static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

// CheckAlone finds the radio buttons of a group by the DLGC_RADIOBUTTON given here; check boxes
// fall to the plain DLGC_BUTTON and are left alone.
LRESULT DialogCodeOf(UINT type) {
  switch (type) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

bool Checkable(UINT type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return true;
    default:
      return false;
  }
}


// Clears both check bits before setting the new one, so checked and indeterminate are never set
// together: 1 to 2 goes through 0. `check` must hold no other bits, or the test for no change
// could not match.
void SetCheck(HWND hwnd, LRESULT check) {
  if ((ControlState::Get(hwnd) & (BST_CHECKED | BST_INDETERMINATE)) == check) return;
  ControlState::Set(hwnd, BST_CHECKED | BST_INDETERMINATE, false);
  ControlState::Set(hwnd, check, true);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The other radio buttons of the group lose their check.
void CheckAlone(HWND hwnd) {
  SetCheck(hwnd, BST_CHECKED);
  const HWND parent = GetParent(hwnd);
  // The walk wraps around the group, so coming back to hwnd ends it.
  for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other != nullptr && other != hwnd;) {
    // A group may also hold other kinds of control, so each window is asked what it is before its
    // check is cleared.
    if ((SendMessageW(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
    const HWND next = GetNextDlgGroupItem(parent, other, FALSE);
    // A walk that stays on the same control would otherwise loop forever.
    if (next == other) break;
    other = next;
  }
}

// A completed click: automatic boxes change their check, then the parent hears BN_CLICKED.
void Clicked(HWND hwnd) {
  const UINT type = Type(hwnd);
  // Taken before any change, so the next state follows from the old one. BS_AUTO3STATE goes 0, 1,
  // 2 and back to 0; the types that are not automatic keep their check and leave it to the parent.
  const LRESULT check = ControlState::Get(hwnd) & (BST_CHECKED | BST_INDETERMINATE);
  if (type == BS_AUTOCHECKBOX) SetCheck(hwnd, check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
  if (type == BS_AUTO3STATE) SetCheck(hwnd, check == BST_UNCHECKED ? BST_CHECKED : check == BST_CHECKED ? BST_INDETERMINATE : 0);
  if (type == BS_AUTORADIOBUTTON) CheckAlone(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  // Sent after the change, so a parent that asks for BM_GETCHECK while handling it gets the new
  // check.
  SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), BN_CLICKED),
               reinterpret_cast<LPARAM>(hwnd));
}

void SetPushed(HWND hwnd, bool pushed) {
  if (ControlState::Has(hwnd, BST_PUSHED) == pushed) return;
  ControlState::Set(hwnd, BST_PUSHED, pushed);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The coordinates are signed: with the mouse captured, a point left of or above the button is
// negative and must count as outside.
bool CursorInside(HWND hwnd, LPARAM lParam) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; ControlState::HandleCommon(hwnd, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_GETDLGCODE:
      return DialogCodeOf(Type(hwnd));
    case WM_NCHITTEST:
      // Lets the mouse through to the controls that the group box surrounds.
      if (IsGroupBox(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)))) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With the capture, moves and the release arrive here even when the cursor has left the
      // button. The second press of a quick pair comes as WM_LBUTTONDBLCLK and counts as a press
      // too.
      SetCapture(hwnd);
      SetFocus(hwnd);
      SetPushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging out lifts the button and dragging back presses it again, so the release can still
      // be called off.
      if (GetCapture() == hwnd) SetPushed(hwnd, CursorInside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() != hwnd) return 0;
      // Read first, because ReleaseCapture sends WM_CAPTURECHANGED, which clears BST_PUSHED.
      const bool pushed = ControlState::Has(hwnd, BST_PUSHED);
      ReleaseCapture();
      SetPushed(hwnd, false);
      if (pushed && CursorInside(hwnd, lParam)) Clicked(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      SetPushed(hwnd, false);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetPushed(hwnd, true);
      return 0;
    case WM_KEYUP:
      // A Space released here but pressed in another window is no click, nor is one whose press
      // was cancelled by losing the focus.
      if (wParam == VK_SPACE && ControlState::Has(hwnd, BST_PUSHED)) {
        SetPushed(hwnd, false);
        Clicked(hwnd);
      }
      return 0;
    case BM_CLICK:
      // Goes through the mouse path with an lParam of 0, the point (0, 0), which is inside any
      // client area that is not empty.
      SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETSTYLE: {
      const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
      // Only the low word, the button's own styles, is replaced; the WS_ bits above stay:
      // 0x50010001 with a wParam of 0 becomes 0x50010000.
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (wParam & 0xFFFF)));
      if (lParam != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_GETCHECK:
      return ControlState::Get(hwnd) & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK:
      // Push buttons, group boxes and owner-drawn buttons have no check.
      if (Checkable(Type(hwnd))) SetCheck(hwnd, static_cast<LRESULT>(wParam) & (BST_CHECKED | BST_INDETERMINATE));
      return 0;
    case BM_GETSTATE:
      return ControlState::Get(hwnd);
    case BM_SETSTATE:
      SetPushed(hwnd, wParam != 0);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ControlState::Set(hwnd, BST_FOCUS, message == WM_SETFOCUS);
      if (message == WM_KILLFOCUS) SetPushed(hwnd, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      PaintButton(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

const ControlState::Registration kButtonClass(u"Button", &ButtonProc, &IsGroupBox);

}  // namespace platform
