/*
 * Turns mouse movement into the pushed state of an owner-drawn button. OnSetCursor starts the
 * hover by pushing the button and capturing the mouse; the capture lets OnMouseMove hear of the
 * pointer leaving, which ends the hover. A button release ends it too and may raise the event.
 */
#include "registration/kit/CHoverButton.h"

#include <string>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(CHoverButton, CBitmapButton)
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CHoverButton::CHoverButton(const PageScriptArguments& arguments, HgWind& parent) : HgControl(&parent) {
  SetCode(arguments.code);
  SetUserValue(arguments.userValue);
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  if (!CreateControlWindow(*this, u"BUTTON", arguments.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, rect, parent,
                           arguments.controlId))
    return;
  SetWindow(this);
  SplitTextAndData();
  const std::u16string base = ReadText(kMaxBaseName + 1);
  LoadBitmaps((base + u"U").c_str(), (base + u"D").c_str());
}

CHoverButton::~CHoverButton() {
  MuteEvents(true);
  DestroyWindow();
}

BOOL CHoverButton::OnSetCursor(CWnd*, UINT, UINT) {
  if (!hovering_) {
    SetState(TRUE);
    SetCapture();
    hovering_ = true;
  }
  return hovering_;
}

void CHoverButton::OnMouseMove(UINT, CPoint point) {
  RECT client{};
  GetClientRect(&client);
  // While the mouse is captured, points beyond the client area arrive here as well, even with
  // negative coordinates.
  if (!::PtInRect(&client, point)) {
    ::ReleaseCapture();
    SetState(FALSE);
    hovering_ = false;
  }
  Default();
}

void CHoverButton::OnLButtonUp(UINT, CPoint) {
  // Read before SetState clears it, since the event depends on the button having been down when
  // the mouse was released.
  const bool pushed = (GetState() & BST_PUSHED) != 0;
  SetState(FALSE);
  hovering_ = false;
  ::ReleaseCapture();
  if (pushed) RaiseEvent(GetUserValue(), 0);
}
