/*
 * Creates a page's dialog window, ties it to its node in the window tree and steers its default
 * button and its OK and Cancel commands. The constructor registers the window with the node only
 * after creation succeeds, then scales and places it. Commands with other ids take the usual
 * CDialog route.
 */
#include "registration/kit/HgBasicDialog.h"

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/user.h"

namespace {
constexpr const WCHAR* kPageTemplate = u"BASEPAGE";
}  // namespace

HgBasicDialog::HgBasicDialog(const PageScriptArguments& arguments, HgWind& parent) : HgWind(&parent) {
  SetCode(arguments.code);
  CWnd* parentWindow = parent.GetWindow();
  if (parentWindow == nullptr || parentWindow->m_hWnd == nullptr || !Create(kPageTemplate, parentWindow)) return;
  SetWindow(this);
  // A copy, because the scaling changes the rectangle in place and the arguments are const.
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  SetRect(rect);
  ModifyStyle(WS_BORDER, 0);
}

HgBasicDialog::~HgBasicDialog() {
  // The window goes while the whole object is still there to answer its last messages.
  MuteEvents(true);
  DestroyWindow();
}

void HgBasicDialog::SetDefaultButton(HgWind* button) {
  // DM_SETDEFID names a button by its id, so one without an id cannot be the default.
  if (button == nullptr || button->GetDlgCtrlID() == 0) return;
  // Not owned, and used again by RestoreDefaultButton, so the button must still exist at that
  // call.
  defaultButton_ = button;
  SendMessage(DM_SETDEFID, static_cast<WPARAM>(button->GetDlgCtrlID()));
}

void HgBasicDialog::RestoreDefaultButton() {
  if (defaultButton_ != nullptr && defaultButton_->GetDlgCtrlID() != 0)
    SendMessage(DM_SETDEFID, static_cast<WPARAM>(defaultButton_->GetDlgCtrlID()));
  if (m_hWnd != nullptr) ::SetFocus(::GetNextDlgTabItem(m_hWnd, nullptr, FALSE));
}

BOOL HgBasicDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id != IDOK && id != IDCANCEL) return CDialog::OnCommand(wParam, lParam);
  // Captions and links have the id 1 too: their notifications are theirs first.
  LRESULT ignored = 0;
  // lParam is the sending control's window, and 0 when no control sent the command; then there is
  // nobody to ask first.
  if (lParam != 0 && ReflectLastMsg(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  if (CWnd* parent = CWnd::GetParent()) parent->SendMessage(WM_COMMAND, wParam, lParam);
  // Reported as handled even without a parent, so CDialog does not see OK or Cancel here.
  return TRUE;
}
