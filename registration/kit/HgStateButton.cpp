/*
 * Runs check boxes and radio buttons whose state is held twice, in the kit's CheckState and in the
 * Windows button. SetCheck carries a change made by code from the kit to the button. For user
 * input the handlers first let the button do its default work, then UserChanged records the state
 * and raises the events. As default handling can end in this object's deletion, they test the life
 * token before going on.
 */
#include "registration/kit/HgStateButton.h"

#include <string>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/WizardController.h"
#include "win/gdi.h"
#include "win/libloader.h"
#include "win/user.h"
#include "win/version.h"

namespace {

constexpr DWORD kCheckBoxStyle = WS_TABSTOP | BS_MULTILINE | BS_TOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadioStyle = WS_TABSTOP | BS_AUTORADIOBUTTON;
// Style bits of check boxes (0x1) and radio buttons (0x4) and of an automatic radio button.
constexpr DWORD kToggledByChar = 0x5;
// An automatic radio button, 0x9, has both bits; an automatic check box, 0x3, has just the lower
// one and fails the comparison.
constexpr DWORD kAutoRadioBits = 0x9;

// Windows before XP draw no visual styles.
bool HasVisualStyles() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return false;
  // On the NT platform, 5.0 gives false, while 5.1 and 6.0 give true.
  return version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion > 5 ||
         (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
}

// Draws the button without visual styles, so that its text colour applies; a system without the
// theme library or its export leaves it themed.
void TurnThemeOff(HWND button) {
  using SetWindowThemeFunction = HRESULT (*)(HWND, LPCWSTR, LPCWSTR);
  const HMODULE themes = LoadLibraryW(u"uxtheme.dll");
  if (themes == nullptr) return;
  if (const FARPROC found = GetProcAddress(themes, "SetWindowTheme"))
    reinterpret_cast<SetWindowThemeFunction>(found)(button, u"", u"");
  FreeLibrary(themes);
}

}  // namespace

BEGIN_MESSAGE_MAP(HgStateButton, CButton)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_GETDLGCODE()
  ON_WM_LBUTTONUP()
  ON_WM_CHAR()
  ON_WM_KEYUP()
END_MESSAGE_MAP()

HgStateButton::HgStateButton(const PageScriptArguments& arguments, HgWind& parent, int kind)
    : HgControl(&parent), kind_(kind) {
  SetCode(arguments.code);
  SetUserValue(arguments.userValue);
  std::u16string text = arguments.text;
  // Fields are filled in before the window is created, so the caption is already the final text
  // when it is split.
  if (WizardController* controller = WizardController::Above(this)) text = controller->SubstituteFields(text);
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  const DWORD style = WS_CHILD | WS_VISIBLE | (kind == kRadio ? kRadioStyle : kCheckBoxStyle);
  if (!CreateControlWindow(*this, u"BUTTON", text, style, WS_EX_TRANSPARENT, rect, parent, arguments.controlId))
    return;
  SetWindow(this);
  AddFlags(arguments.flags);
  SplitTextAndData();
  // A configured colour gives a solid background brush and leaves the theme alone; otherwise the
  // brush stays empty and CtlColor falls back to the null brush.
  if (const auto& colour = PageScriptSettings::Get().radioColour)
    brush_.CreateSolidBrush(*colour);
  else if (HasVisualStyles())
    TurnThemeOff(m_hWnd);
}

HgStateButton::~HgStateButton() {
  // Muted first, as destroying the window sends messages that could still raise events.
  MuteEvents(true);
  DestroyWindow();
}

void HgStateButton::SetValue(std::u16string_view text) {
  // A view without data counts as checked, unlike an empty text that has data. So "" and "0" give
  // 0, "01" gives 0 as well, and "1" or "Y" gives 1.
  const bool missing = text.data() == nullptr;
  const LONG state = !missing && (text.empty() || text.front() == u'0') ? 0 : 1;
  SetCheck(state);
}

int HgStateButton::GetValue(WCHAR* buffer, int max) {
  if (buffer == nullptr || max <= 0) return 0;
  if (CheckState() == 0) {
    buffer[0] = u'\0';
    return 0;
  }
  if (CheckValueMode()) return HgWind::GetValue(buffer, max);
  const std::u16string_view one = u"1";
  buffer[one.copy(buffer, static_cast<std::size_t>(max - 1))] = u'\0';
  // With max 1 there is room for the terminator alone, so the length is 0 although the button is
  // checked.
  return max > 1 ? 1 : 0;
}

LONG HgStateButton::SetCheck(LONG state) {
  const auto life = Life();
  const LONG previous = HgControl::SetCheck(state);
  if (!life.expired() && m_hWnd != nullptr) SendMessage(BM_SETCHECK, static_cast<WPARAM>(state));
  return previous;
}

// Style bits are added and not taken away; letters other than 'R' and 'T' change nothing. 'R' puts
// the text to the left of the box.
void HgStateButton::SetAlignment(WCHAR horizontal, WCHAR vertical) {
  DWORD add = 0;
  if (horizontal == u'R') add |= BS_LEFTTEXT;
  if (vertical == u'T') add |= BS_TOP;
  if (add != 0 && m_hWnd != nullptr) ModifyStyle(0, add);
}

void HgStateButton::UpdateColors() {
  // Starts from the designed colour, not the current one, so repeated updates do not build on each
  // other.
  SetTextColour(KitTextColour(GetDesignedColour()));
  HgControl::UpdateColors();
}

HBRUSH HgStateButton::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(GetTextColor());
  dc->SetBkMode(TRANSPARENT);
  return brush_.m_hObject != nullptr ? static_cast<HBRUSH>(brush_) : static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

UINT HgStateButton::OnGetDlgCode() {
  // A radio button asks for Tab so that OnChar sees it and can raise the tab events; a check box
  // leaves Tab to the dialog.
  return static_cast<UINT>(Default()) | (kind_ == kRadio ? DLGC_WANTTAB : DLGC_WANTCHARS);
}

void HgStateButton::UserChanged(LONG state) {
  // Written directly rather than through SetCheck, since the button handles its own mark for user
  // input. The second event passes the address of the state, not its value.
  CheckState() = state;
  PerformEvent(AttachEvent::kValueChanged);
  RaiseEvent(WindEvent::kCheckChanged, reinterpret_cast<LPARAM>(&CheckState()));
}

void HgStateButton::OnLButtonUp(UINT, CPoint) {
  const auto life = Life();
  Default();
  if (life.expired()) return;
  // Read after the default handling, which has toggled the button by then. The indeterminate state
  // counts as checked.
  const bool checked = (GetState() & (BST_CHECKED | BST_INDETERMINATE)) != 0;
  ::ReleaseCapture();
  UserChanged(checked ? 1 : 0);
}

void HgStateButton::OnChar(UINT character, UINT, UINT) {
  if (character == u' ') {
    const auto life = Life();
    Default();
    // The button changes its mark when the space bar comes up, so at this point the new state is
    // worked out from the kit's: 0 gives 1, anything else gives 0.
    if (!life.expired() && (GetStyle() & kToggledByChar) != 0) UserChanged(CheckState() != 0 ? 0 : 1);
    return;
  }
  if (character == u'\t') {
    RaiseEvent((::GetKeyState(VK_SHIFT) & 0x8000) != 0 ? WindEvent::kRadioShiftTab : WindEvent::kRadioTab, 0);
    return;
  }
  Default();
}

void HgStateButton::OnKeyUp(UINT key, UINT, UINT) {
  const auto life = Life();
  Default();
  // Space can only select a radio button, so the reported state is 1.
  if (!life.expired() && key == VK_SPACE && (GetStyle() & kAutoRadioBits) == kAutoRadioBits) UserChanged(1);
}
