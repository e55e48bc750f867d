/*
 * Turns a bare child window into a click area. Mouse and Space both end in the same event, whose
 * number is the user value from the script. Focus changes only set a flag and redraw, and painting
 * reads that flag to decide on the frame.
 */
#include "registration/kit/HgClearButton.h"

#include <string>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/gdi.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(HgClearButton, CWnd)
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONUP()
  ON_WM_KEYUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_PAINT()
END_MESSAGE_MAP()

HgClearButton::HgClearButton(const PageScriptArguments& arguments, HgWind& parent) : HgControl(&parent) {
  SetCode(arguments.code);
  SetUserValue(arguments.userValue);
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  DWORD style = WS_CHILD | WS_VISIBLE;
  // Without the keyboard flag the area is no tab stop, so dialog navigation passes over it.
  if ((arguments.flags & ClickAreaFlag::kKeyboard) != 0) style |= WS_TABSTOP;
  if (!CreateControlWindow(*this, nullptr, arguments.text, style, 0, rect, parent, arguments.controlId)) return;
  SetWindow(this);
  AddFlags(arguments.flags);
  SplitTextAndData();
  // The extra character leaves room for the terminator after the script's full text.
  const std::u16string shown = ReadText(static_cast<int>(arguments.text.size()) + 1);
  if (!shown.empty()) HgControl::SetValue(shown);
}

HgClearButton::~HgClearButton() {
  // Muted first, so that destroying the window raises no event from this node.
  MuteEvents(true);
  DestroyWindow();
}

BOOL HgClearButton::OnSetCursor(CWnd*, UINT, UINT) {
  if (SetHandCursorFor(GetFlags())) return TRUE;
  return static_cast<BOOL>(Default());
}

void HgClearButton::OnLButtonUp(UINT, CPoint) { RaiseEvent(GetUserValue(), 0); }

void HgClearButton::OnKeyUp(UINT key, UINT, UINT) {
  if (key == VK_SPACE)
    RaiseEvent(GetUserValue(), 0);
  else
    Default();
}

void HgClearButton::OnSetFocus(CWnd*) {
  keyboard_ = true;
  // The redraw is needed because the frame depends on the flag just changed.
  RedrawNow(*this);
}

void HgClearButton::OnKillFocus(CWnd*) {
  keyboard_ = false;
  RedrawNow(*this);
}

void HgClearButton::OnPaint() {
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint run even when no frame is drawn: they validate the window, and without
  // them Windows would keep sending WM_PAINT.
  const HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (keyboard_ && (GetFlags() & ClickAreaFlag::kKeyboard) != 0) {
    RECT client{};
    GetClientRect(&client);
    ::DrawFocusRect(dc, &client);
  }
  ::EndPaint(m_hWnd, &paint);
}
