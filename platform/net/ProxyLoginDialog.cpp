#include "platform/net/ProxyLoginDialog.h"

#include <array>

#include "platform/dialogs/DialogCreation.h"
#include "platform/dialogs/DialogFocus.h"
#include "platform/dialogs/ModalLoop.h"
#include "platform/net/ProxyLoginDialogs.h"
#include "platform/user/Input.h"
#include "win/gdi.h"
#include "win/rcdefs.h"

namespace platform {

namespace {

struct LoginControl {
  WORD windowClass;
  const char16_t* text;
  DWORD style;
  SHORT x, y, cx, cy;
  int id;
};

constexpr std::array<LoginControl, 7> kLoginControls{{
    {CLASS_STATIC, u"", SS_LEFT | SS_NOPREFIX, 7, 7, 206, 16, ProxyLoginDialog::kMessage},
    {CLASS_STATIC, u"&User name:", SS_LEFT, 7, 32, 50, 8, -1},
    {CLASS_EDIT, u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 30, 153, 12, ProxyLoginDialog::kUserBox},
    {CLASS_STATIC, u"&Password:", SS_LEFT, 7, 50, 50, 8, -1},
    {CLASS_EDIT, u"", ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 60, 48, 153, 12, ProxyLoginDialog::kPasswordBox},
    {CLASS_BUTTON, u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 70, 50, 14, IDOK},
    {CLASS_BUTTON, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 163, 70, 50, 14, IDCANCEL},
}};

DialogTemplate LoginTemplate() {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  dialog.cx = 220;
  dialog.cy = 91;
  dialog.title = u"Proxy Authentication";
  dialog.font = DialogFont{8, FW_NORMAL, 0, 0, u"MS Shell Dlg"};
  for (const LoginControl& control : kLoginControls) {
    DialogItem item;
    item.style = WS_CHILD | WS_VISIBLE | control.style;
    item.x = control.x;
    item.y = control.y;
    item.cx = control.cx;
    item.cy = control.cy;
    item.id = static_cast<DWORD>(control.id);
    item.windowClass = ResourceName(control.windowClass);
    item.title = ResourceName(std::u16string(control.text));
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

std::u16string ControlText(HWND dialog, int id) {
  const HWND control = GetDlgItem(dialog, id);
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

std::optional<std::pair<std::u16string, std::u16string>> ProxyLoginDialog::Run(HWND owner) {
  const DialogTemplate dialog = LoginTemplate();
  const INT_PTR result = RunModalDialog(
      owner,
      [&](HWND dialogOwner) {
        return CreateDialogFrom(nullptr, dialog, dialogOwner, &Procedure, reinterpret_cast<LPARAM>(this));
      },
      [&](HWND) { Play(); });
  if (result != IDOK) return std::nullopt;
  return std::make_pair(user_, password_);
}

INT_PTR ProxyLoginDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<ProxyLoginDialog*>(lParam);
    self->dialog_ = dialog;
    Machine::Current().Get<ProxyLoginDialogs>().Record({GetWindow(dialog, GW_OWNER), dialog, self->proxy_});
    const std::u16string text = u"The proxy " + self->proxy_ + u" needs a user name and password.";
    SetDlgItemTextW(dialog, kMessage, text.c_str());
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* self = reinterpret_cast<ProxyLoginDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  const int id = LOWORD(wParam);
  if (id == IDOK) {
    self->user_ = ControlText(dialog, kUserBox);
    self->password_ = ControlText(dialog, kPasswordBox);
    EndDialog(dialog, IDOK);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  }
  return TRUE;
}

void ProxyLoginDialog::Play() {
  auto& dialogs = Machine::Current().Get<ProxyLoginDialogs>();
  if (dialogs.Manual()) return;
  const ProxyLoginAction action = dialogs.TakeAction().value_or(ProxyLoginAction{});
  auto& input = Machine::Current().Get<Input>();
  if (GetForegroundWindow() != dialog_) SetForegroundWindow(dialog_);
  if (action.cancel) {
    input.Press(VK_ESCAPE);
    return;
  }
  FocusDialogControl(dialog_, GetDlgItem(dialog_, kUserBox));
  input.Type(action.user);
  FocusDialogControl(dialog_, GetDlgItem(dialog_, kPasswordBox));
  input.Type(action.password);
  input.Click(GetDlgItem(dialog_, IDOK));
}

}  // namespace platform
