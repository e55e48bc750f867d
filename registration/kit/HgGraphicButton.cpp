/*
 * Shows a bitmap button that reports a click or Space by raising its user value as the event
 * number. Mouse and keyboard take separate paths: OnLButtonUp lets the button finish its own
 * handling first, while OnKeyUp replaces that handling for Space. keyboard_ follows the focus, and
 * DrawItem reads it together with the keyboard flag to decide on the dotted frame, so the focus
 * handlers change it before they redraw.
 */
#include "registration/kit/HgGraphicButton.h"

#include "registration/kit/ControlWindow.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/gdi.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(HgGraphicButton, CBitmapButton)
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONUP()
  ON_WM_KEYUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

HgGraphicButton::HgGraphicButton(const PageScriptArguments& arguments, HgWind& parent) : HgControl(&parent) {
  SetCode(arguments.code);
  SetUserValue(arguments.userValue);
  DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
  // Without the keyboard flag the button is no tab stop.
  if ((arguments.flags & ClickAreaFlag::kKeyboard) != 0) style |= WS_TABSTOP;
  if (!CreateControlWindow(*this, u"BUTTON", arguments.text, style, 0, arguments.rect, parent, arguments.controlId))
    return;
  SetWindow(this);
  AddFlags(arguments.flags);
  SplitTextAndData();
  LoadBitmaps(arguments.name.c_str());
}

HgGraphicButton::~HgGraphicButton() {
  MuteEvents(true);
  DestroyWindow();
}

void HgGraphicButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CBitmapButton::DrawItem(item);
  // Drawn after the bitmap, which would otherwise cover it.
  if (keyboard_ && (GetFlags() & ClickAreaFlag::kKeyboard) != 0) ::DrawFocusRect(item->hDC, &item->rcItem);
}

BOOL HgGraphicButton::OnSetCursor(CWnd*, UINT, UINT) {
  if (SetHandCursorFor(GetFlags())) return TRUE;
  return static_cast<BOOL>(Default());
}

void HgGraphicButton::OnLButtonUp(UINT, CPoint) {
  // Read before Default(), which ends the press and clears this state. A release away from the
  // button finds it not pushed and raises nothing.
  const bool pushed = (GetState() & BST_PUSHED) != 0;
  const auto life = Life();
  Default();
  // Default() may notify the parent, and a handler there may have destroyed the button.
  if (pushed && !life.expired()) RaiseEvent(GetUserValue(), 0);
}

void HgGraphicButton::OnKeyUp(UINT key, UINT, UINT) {
  if (key != VK_SPACE) {
    Default();
    return;
  }
  // The button's own handling would click it; the space only lifts the pushed face.
  SetState(FALSE);
  RaiseEvent(GetUserValue(), 0);
}

void HgGraphicButton::OnSetFocus(CWnd*) {
  keyboard_ = true;
  RedrawNow(*this);
}

void HgGraphicButton::OnKillFocus(CWnd*) {
  // Cleared first, so the redraw below does not put the frame back. DrawFocusRect inverts pixels,
  // so drawing the same rectangle a second time erases it.
  keyboard_ = false;
  if ((GetFlags() & ClickAreaFlag::kKeyboard) != 0) {
    // Removes the frame the last paint left, then paints the button afresh.
    RECT client{};
    GetClientRect(&client);
    const HDC dc = ::GetDC(m_hWnd);
    ::DrawFocusRect(dc, &client);
    ::ReleaseDC(m_hWnd, dc);
    RedrawNow(*this);
  }
  Default();
}
