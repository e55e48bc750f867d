/*
 * Builds the login dialog from a template in memory, runs it modally and returns what the boxes
 * held on OK. Run hands its object to the window as the creation parameter; Procedure stores it
 * there, records the dialog and later copies the text out. Unless the script is in manual mode,
 * Play acts as the user through simulated input, which ends in the same command handling as real
 * input.
 */
#include "platform/net/ProxyLoginDialog.h"

#include "platform/dialogs/BuiltInDialog.h"
#include "platform/dialogs/DialogFocus.h"
#include "platform/dialogs/ModalLoop.h"
#include "platform/net/ProxyLoginDialogs.h"
#include "platform/user/Input.h"
#include "win/gdi.h"
#include "win/rcdefs.h"

namespace platform {

namespace {

// Positions and sizes are dialog units, which scale with the font. Each label stands directly
// before its box because a label's mnemonic moves the focus to the next control; the labels share
// id -1 as nothing looks them up.
DialogTemplate LoginTemplate() {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  dialog.cx = 220;
  dialog.cy = 91;
  dialog.title = u"Proxy Authentication";
  dialog.font = DialogFont{8, FW_NORMAL, 0, 0, u"MS Shell Dlg"};
  dialog.items = {
      BuiltInDialogItem(CLASS_STATIC, u"", SS_LEFT | SS_NOPREFIX, 7, 7, 206, 16, ProxyLoginDialog::kMessage),
      BuiltInDialogItem(CLASS_STATIC, u"&User name:", SS_LEFT, 7, 32, 50, 8, -1),
      BuiltInDialogItem(CLASS_EDIT, u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 30, 153, 12,
                        ProxyLoginDialog::kUserBox),
      BuiltInDialogItem(CLASS_STATIC, u"&Password:", SS_LEFT, 7, 50, 50, 8, -1),
      BuiltInDialogItem(CLASS_EDIT, u"", ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 60, 48, 153, 12,
                        ProxyLoginDialog::kPasswordBox),
      BuiltInDialogItem(CLASS_BUTTON, u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 70, 50, 14, IDOK),
      BuiltInDialogItem(CLASS_BUTTON, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 163, 70, 50, 14, IDCANCEL),
  };
  return dialog;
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
  // The members are filled only on the IDOK path, so no other result may read them.
  if (result != IDOK) return std::nullopt;
  return std::make_pair(user_, password_);
}

INT_PTR ProxyLoginDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Only this message carries the object's pointer, so it is stored in the window for later
    // commands. dialog_ must be set here too, as Play works on it.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<ProxyLoginDialog*>(lParam);
    self->dialog_ = dialog;
    Machine::Current().Get<ProxyLoginDialogs>().Record({GetWindow(dialog, GW_OWNER), dialog, self->proxy_});
    const std::u16string text = u"The proxy " + self->proxy_ + u" needs a user name and password.";
    SetDlgItemTextW(dialog, kMessage, text.c_str());
    return TRUE;
  }
  // Messages sent before WM_INITDIALOG leave here, before the pointer that is not yet stored would
  // be used.
  if (message != WM_COMMAND) return FALSE;
  auto* self = reinterpret_cast<ProxyLoginDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Notifications from the edit boxes arrive here as well; their ids match neither button and
  // nothing happens.
  const int id = LOWORD(wParam);
  if (id == IDOK) {
    // The text is copied before EndDialog, while the controls still exist.
    self->user_ = WindowTextOf(GetDlgItem(dialog, kUserBox));
    self->password_ = WindowTextOf(GetDlgItem(dialog, kPasswordBox));
    EndDialog(dialog, IDOK);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  }
  return TRUE;
}

void ProxyLoginDialog::Play() {
  auto& dialogs = Machine::Current().Get<ProxyLoginDialogs>();
  if (dialogs.Manual()) return;
  // An empty queue yields the default action, whose cancel is true, so the dialog gets Escape
  // instead of waiting for input.
  const ProxyLoginAction action = dialogs.TakeAction().value_or(ProxyLoginAction{});
  auto& input = Machine::Current().Get<Input>();
  if (GetForegroundWindow() != dialog_) SetForegroundWindow(dialog_);
  if (action.cancel) {
    input.Press(VK_ESCAPE);
    return;
  }
  // Typing names no target, so each box needs the focus before its text is sent. The click on OK
  // comes last, as its handler reads both boxes.
  FocusDialogControl(dialog_, GetDlgItem(dialog_, kUserBox));
  input.Type(action.user);
  FocusDialogControl(dialog_, GetDlgItem(dialog_, kPasswordBox));
  input.Type(action.password);
  input.Click(GetDlgItem(dialog_, IDOK));
}

}  // namespace platform
