/*
 * Creates a Windows button and turns its activation into the event numbered by its user value.
 * Both constructors go through Make, which creates the window and applies the flags. Mouse clicks
 * on plain buttons are handled in OnLButtonUp, while the keyboard and the check and radio kinds
 * arrive through BN_CLICKED in OnClicked.
 */
#include "registration/kit/HgPushButton.h"

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/user.h"

namespace {

DWORD PushKindStyle(int kind) {
  switch (kind) {
    case HgPushButton::kCheckBox: return WS_TABSTOP | BS_AUTOCHECKBOX;
    case HgPushButton::kRadio: return WS_TABSTOP | BS_AUTORADIOBUTTON;
    default: return WS_TABSTOP;
  }
}

// Check and radio styles keep the button's own click handling.
constexpr DWORD kCheckOrRadioStyles = 0xE;

}  // namespace

BEGIN_MESSAGE_MAP(HgPushButton, CButton)
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_CONTROL_REFLECT(BN_CLICKED, &HgPushButton::OnClicked)
END_MESSAGE_MAP()

HgPushButton::HgPushButton(const PageScriptArguments& arguments, HgWind& parent) : HgControl(&parent) {
  Make(arguments.code, arguments.rect, arguments.controlId, arguments.userValue, arguments.flags, &parent, kPush,
       true, arguments.text);
}

HgPushButton::HgPushButton(const FourCharCode& code, const RECT& rect, LONG controlId, LONG userValue, DWORD flags,
                           HgWind* parent, int kind, bool scale)
    : HgControl(parent) {
  Make(code, rect, controlId, userValue, flags, parent, kind, scale, u"");
}

HgPushButton::~HgPushButton() {
  // Destroying the window sends messages; events are muted first so that none is raised from a
  // half-destroyed object.
  MuteEvents(true);
  DestroyWindow();
}

void HgPushButton::Make(const FourCharCode& code, const RECT& rect, LONG controlId, LONG userValue, DWORD flags,
                        HgWind* parent, int kind, bool scale, std::u16string_view text) {
  SetCode(code);
  SetUserValue(userValue);
  RECT placed = rect;
  if (scale) ScaleRectForDpi(placed);
  DWORD style = WS_CHILD | WS_VISIBLE | PushKindStyle(kind);
  if (userValue == 0) style |= WS_DISABLED;
  // On failure the rest is skipped and IsCreated stays false.
  if (parent == nullptr || !CreateControlWindow(*this, u"BUTTON", text, style, 0, placed, *parent, controlId)) return;
  SetWindow(this);
  AddFlags(flags);
  if ((flags & kCreatedHidden) != 0) Show(false);
  SplitTextAndData();
}

// Releasing the mouse outside the button leaves it unpushed, so no event follows. The pushed state
// is read before the capture is released, since losing the capture can clear it.
void HgPushButton::OnLButtonUp(UINT, CPoint) {
  // Automatic check boxes (0x3) and radio buttons (0x9) each keep a bit under 0xE; a plain push
  // button (0x0) keeps none.
  if ((GetStyle() & kCheckOrRadioStyles) != 0) {
    Default();
    return;
  }
  // The button's own handling would click it once more through BN_CLICKED.
  const bool pushed = (GetState() & BST_PUSHED) != 0;
  ::ReleaseCapture();
  // The event may delete this button: it comes last.
  if (pushed) RaiseEvent(GetUserValue(), 0);
}

void HgPushButton::OnClicked() { RaiseEvent(GetUserValue(), 0); }
