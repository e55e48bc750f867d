/*
 * Builds an owner-drawn button from script arguments and keeps its check state and pushed face in
 * step. A mouse release works out the new state, lets the button finish its own handling, then
 * goes through SetCheck, after which the object may be gone.
 */
#include "registration/kit/HgToggleButton.h"

#include <string>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptSettings.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(HgToggleButton, CBitmapButton)
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

HgToggleButton::HgToggleButton(const PageScriptArguments& arguments, HgWind& parent) : HgControl(&parent) {
  SetCode(arguments.code);
  SetUserValue(arguments.userValue);
  AddFlags(kCheckValue);
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
  // The group style goes to the first toggle that is really created; a failed creation leaves the
  // mark set for the next one.
  bool& first = PageScriptSettings::Get().firstToggle;
  if (first) style |= WS_GROUP;
  if (!CreateControlWindow(*this, u"BUTTON", arguments.text, style, 0, rect, parent, arguments.controlId)) return;
  first = false;
  SetWindow(this);
  AddFlags(arguments.flags);
  // Needs SetWindow first, since the caption is read and rewritten through the window.
  SplitTextAndData();
  LoadBitmaps((arguments.name + u"U").c_str(), (arguments.name + u"D").c_str());
}

HgToggleButton::~HgToggleButton() {
  MuteEvents(true);
  DestroyWindow();
}

LONG HgToggleButton::SetCheck(LONG state) {
  const auto life = Life();
  const LONG previous = HgControl::SetCheck(state);
  if (!life.expired() && m_hWnd != nullptr) SetState(state != 0);
  return previous;
}

void HgToggleButton::OnLButtonUp(UINT, CPoint point) {
  RECT client{};
  GetClientRect(&client);
  LONG state = CheckState();
  // With kToggleStaysDown a state of 1 stays 1, while 0 still becomes 1. A release outside the
  // button keeps the state.
  if (::PtInRect(&client, point) && ((GetFlags() & kToggleStaysDown) == 0 || state == 0)) state = state != 0 ? 0 : 1;
  const auto life = Life();
  // The button's own handling releases the capture and the pushed face.
  Default();
  if (life.expired()) return;
  SetState(state != 0);
  // One check-changed event per click, when nothing more is left to do.
  SetCheck(state);
}

void HgToggleButton::OnSetFocus(CWnd*) { RaiseEvent(WindEvent::kRadioTab, 0); }
