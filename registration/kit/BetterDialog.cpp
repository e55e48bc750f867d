/*
 * Prepares a dialog when it opens and colours its static texts and buttons afterwards. The setters
 * merely store their values, and OnInitDialog applies them, so they must be called before the
 * dialog is shown. A settings change renews the stored text colour, which OnCtlColor hands out the
 * next time a control is painted.
 */
#include "registration/kit/BetterDialog.h"

#include <string>

#include "afx/CDC.h"
#include "registration/kit/AccessibilitySettings.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

constexpr std::u16string_view kPlaceholderPrefix = u"BMP_";
constexpr int kPlaceholderText = 256;
// OnCtlColor receives its kind as the message's distance from WM_CTLCOLORMSGBOX.
constexpr UINT kStaticKind = WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX;
constexpr UINT kButtonKind = WM_CTLCOLORBTN - WM_CTLCOLORMSGBOX;

// The buffer includes the NUL, so at most 255 characters come back; a failed call gives an empty
// text.
std::u16string TextOf(HWND window) {
  WCHAR text[kPlaceholderText] = {};
  const int length = ::GetWindowTextW(window, text, kPlaceholderText);
  return std::u16string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

}  // namespace

BEGIN_MESSAGE_MAP(BetterDialog, CDialog)
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_SETTINGCHANGE, &BetterDialog::OnSettingChange)
  ON_COMMAND(BetterDialog::kEndCommand, &BetterDialog::EndWithCommand4)
END_MESSAGE_MAP()

BetterDialog::BetterDialog(UINT templateId, CWnd*)
    : CDialog(templateId, nullptr), textColour_(::GetSysColor(COLOR_WINDOWTEXT)) {}

BetterDialog::BetterDialog(LPCWSTR templateName, CWnd*)
    : CDialog(templateName, nullptr), textColour_(::GetSysColor(COLOR_WINDOWTEXT)) {}

// Pictures go last first, while the CDialog part still exists.
BetterDialog::~BetterDialog() {
  while (!pictures_.empty()) pictures_.pop_back();
}

void BetterDialog::UpdateTextColor() { textColour_ = ::GetSysColor(COLOR_WINDOWTEXT); }

BOOL BetterDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (appWindow_) ModifyStyleEx(0, WS_EX_APPWINDOW);
  // A stock object, so it is not deleted.
  brush_ = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  ReplaceBitmapPlaceholders();
  if (bringToFront_) {
    SetFocus();
    ::SetActiveWindow(m_hWnd);
    SetForegroundWindow();
  }
  if (icon_ != nullptr) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  }
  return TRUE;
}

void BetterDialog::ReplaceBitmapPlaceholders() {
  HWND child = ::GetTopWindow(m_hWnd);
  while (child != nullptr) {
    const std::u16string text = TextOf(child);
    // A static with the text "BMP_LOGO" is hidden and replaced by the bitmap resource "LOGO".
    if (text.starts_with(kPlaceholderPrefix)) {
      ::ShowWindow(child, SW_HIDE);
      WINDOWPLACEMENT placement{};
      // The length must be set before the call. For a child window the rectangle is relative to
      // the parent's client area, which is what the new picture window needs.
      placement.length = sizeof(placement);
      ::GetWindowPlacement(child, &placement);
      auto picture = std::make_unique<CDibWnd>();
      picture->Dib().LoadFromResource(text.substr(kPlaceholderPrefix.size()).c_str());
      if (picture->CreatePicture(placement.rcNormalPosition, this)) {
        ::SetWindowPos(picture->m_hWnd, child, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        pictures_.push_back(std::move(picture));
      }
    }
    // A picture just placed behind its placeholder is the next window this walk meets.
    child = ::GetWindow(child, GW_HWNDNEXT);
  }
}

void BetterDialog::OnOK() { CDialog::OnOK(); }

void BetterDialog::OnCancel() {
  // The result is ignored, so a value that fails its check does not keep the dialog open.
  UpdateData(TRUE);
  CDialog::OnCancel();
}

HBRUSH BetterDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (kind != kStaticKind && kind != kButtonKind) return CDialog::OnCtlColor(dc, control, kind);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(textColour_);
  // The null brush paints nothing and the text mode is transparent, so the dialog's own background
  // shows behind the control.
  return brush_;
}

LRESULT BetterDialog::OnSettingChange(WPARAM, LPARAM) {
  AccessibilitySettings::Get().Refresh();
  UpdateTextColor();
  return 1;
}
