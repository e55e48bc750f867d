/*
 * Runs a modal dialog from a template built in memory and reports whether the Print button ended
 * it. The object's address travels through dialog creation to WM_INITDIALOG, where the static
 * procedure stores the window handle that the answering step needs later. That step records the
 * dialog and then clicks or presses Escape through the machine's input, so a scripted answer
 * reaches the procedure as a WM_COMMAND, just as a user's would.
 */
#include "platform/commdlg/PrintDialog.h"

#include "platform/dialogs/BuiltInDialog.h"
#include "platform/commdlg/PrintDialogs.h"
#include "platform/dialogs/ModalLoop.h"
#include "platform/user/Input.h"
#include "win/gdi.h"
#include "win/rcdefs.h"

namespace platform {

namespace {

DialogTemplate PrintTemplate() {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  dialog.cx = 220;
  dialog.cy = 62;
  dialog.title = u"Print";
  dialog.font = DialogFont{8, FW_NORMAL, 0, 0, u"MS Shell Dlg"};
  dialog.items = {
      BuiltInDialogItem(CLASS_STATIC, u"Printer:", SS_LEFT, 7, 10, 40, 8, -1),
      BuiltInDialogItem(CLASS_STATIC, u"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 50, 10, 163, 8, PrintDialog::kPrinterName),
      BuiltInDialogItem(CLASS_BUTTON, u"Print", BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 40, 50, 14, IDOK),
      BuiltInDialogItem(CLASS_BUTTON, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 163, 40, 50, 14, IDCANCEL),
  };
  return dialog;
}

}  // namespace

PrintDialog::PrintDialog(HWND owner, std::u16string printer) : owner_(owner), printer_(std::move(printer)) {}

BOOL PrintDialog::Run() {
  const DialogTemplate dialog = PrintTemplate();
  const INT_PTR result = RunModalDialog(
      owner_,
      [&](HWND owner) {
        return CreateDialogFrom(nullptr, dialog, owner, &Procedure, reinterpret_cast<LPARAM>(this));
      },
      [&](HWND) { Play(); });
  // Any result but IDOK counts as not printed, so a cancelled dialog and one that ended otherwise
  // look the same to the caller.
  return result == IDOK ? TRUE : FALSE;
}

INT_PTR PrintDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<PrintDialog*>(lParam);
    self->dialog_ = dialog;
    SetDlgItemTextW(dialog, kPrinterName, self->printer_.c_str());
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

void PrintDialog::Play() {
  auto& dialogs = Machine::Current().Get<PrintDialogs>();
  // Recorded before the manual check, so a test driving the dialog by hand can still find its
  // window. The owner's state is sampled now because it only says something while the dialog is
  // up.
  dialogs.Record(ShownPrintDialog{owner_, dialog_, printer_, owner_ != nullptr && IsWindowEnabled(owner_) != FALSE});
  if (dialogs.Manual()) return;
  const PrintDialogAction action = dialogs.TakeAction().value_or(PrintDialogAction{false});
  auto& input = Machine::Current().Get<Input>();
  // Key presses go to the window with the focus, so the dialog has to be in front before Escape is
  // pressed.
  if (GetForegroundWindow() != dialog_) SetForegroundWindow(dialog_);
  if (action.print)
    input.Click(GetDlgItem(dialog_, IDOK));
  else
    input.Press(VK_ESCAPE);
}

}  // namespace platform
