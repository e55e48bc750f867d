// The dialog class's window procedure: the dialog procedure first, then the dialog manager's
// own handling.
#include "platform/dialogs/DialogFocus.h"
#include "platform/dialogs/DialogStates.h"
#include "win/errors.h"
#include "win/gdi.h"

namespace platform {

namespace {

// Asks the control itself instead of reading its style, so any class that answers with these codes
// counts. Null gives false, which lets callers pass a failed GetDlgItem straight on.
bool IsPushButton(HWND hwnd) {
  if (hwnd == nullptr) return false;
  const LRESULT code = SendMessageW(hwnd, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void SetButtonLook(HWND button, bool isDefault) {
  if (IsPushButton(button)) SendMessageW(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// Messages whose result is what the dialog procedure returned, not DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
  // The colour messages have consecutive numbers, so one range covers them all. Their result is a
  // brush, which has to come back as it is.
  return message == WM_INITDIALOG || message == WM_QUERYDRAGICON ||
         (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

LRESULT ColourOf(HWND dialog, UINT message, HDC dc) {
  const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  (void)dialog;
  SetTextColor(dc, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
}

void EraseBackground(HWND dialog, HDC dc) {
  // Sent to the dialog itself, so the dialog procedure can choose the brush; if it declines, the
  // message comes back round to ColourOf.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(dialog)));
  if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
  RECT client{};
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
}

void Forget(HWND dialog) {
  // Remove hands back the state as it drops it. Only a font marked ownsFont is deleted.
  if (const auto state = DialogStates::Current().Remove(dialog); state && state->ownsFont) DeleteObject(state->font);
}

// Reached when there is no dialog procedure or it returned 0 with the window still alive.
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& states = DialogStates::Current();
  switch (message) {
    case WM_ERASEBKGND:
      if (wParam != 0) EraseBackground(dialog, reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return ColourOf(dialog, message, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE: {
      // As the Cancel button would, unless it is there and disabled.
      const HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Only a command is posted; the dialog stays open until its procedure acts on IDCANCEL. With
      // no such button, lParam is null.
      if (cancel == nullptr || IsWindowEnabled(cancel))
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_SETFONT:
      states.Update(dialog, [&](DialogState& s) { s.font = reinterpret_cast<HFONT>(wParam); });
      return 0;
    case WM_GETFONT: {
      const auto state = states.Find(dialog);
      return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    case DM_GETDEFID: {
      const int id = DefaultButtonId(dialog);
      // The id is in the low word and DC_HASDEFID in the high one, so a plain 0 means that there
      // is no default button.
      return id != 0 ? MAKELRESULT(static_cast<WORD>(id), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      // Looked up before the update, since DefaultButtonId would then already give the new id.
      const HWND old = GetDlgItem(dialog, DefaultButtonId(dialog));
      states.Update(dialog, [&](DialogState& s) { s.defaultId = static_cast<int>(wParam); });
      SetButtonLook(old, false);
      SetButtonLook(GetDlgItem(dialog, static_cast<int>(wParam)), true);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND target = reinterpret_cast<HWND>(wParam);
      // The low word of lParam decides what wParam means: nonzero makes it the control's handle,
      // zero makes it a direction, where nonzero means backwards.
      if (LOWORD(lParam) == 0) target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target != nullptr) FocusDialogControl(dialog, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        // Focus outside the dialog is not recorded, so the last control remembered stays.
        if (IsChild(dialog, focus)) states.Update(dialog, [&](DialogState& s) { s.focus = focus; });
        return 0;
      }
      [[fallthrough]];
    case WM_SETFOCUS: {
      const auto state = states.Find(dialog);
      // The remembered control may have been destroyed or moved elsewhere since, so it is checked
      // before use; otherwise the first tab stop takes the focus.
      HWND target = state && IsWindow(state->focus) && IsChild(dialog, state->focus) ? state->focus : nullptr;
      if (target == nullptr) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (target != nullptr) FocusDialogControl(dialog, target);
      return 0;
    }
    case WM_CHANGEUISTATE: {
      WORD now = 0;
      bool changed = false;
      states.Update(dialog, [&](DialogState& s) {
        const WORD before = s.uiState;
        // A set bit means hidden. From a uiState of 3, UIS_CLEAR with 1 leaves 2: focus frames
        // show, accelerators stay hidden.
        if (LOWORD(wParam) == UIS_SET) s.uiState |= HIWORD(wParam);
        if (LOWORD(wParam) == UIS_CLEAR) s.uiState &= static_cast<WORD>(~HIWORD(wParam));
        changed = s.uiState != before;
        now = s.uiState;
      });
      // Without a change the children get no message, which spares them a repaint.
      if (!changed) return 0;
      // The new state is stored by now, which matters because a child that repaints asks the
      // dialog for it with WM_QUERYUISTATE.
      for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_UPDATEUISTATE, wParam, 0);
      (void)now;
      return 0;
    }
    case WM_QUERYUISTATE: {
      const auto state = states.Find(dialog);
      return state ? state->uiState : 0;
    }
    case WM_NCDESTROY:
      Forget(dialog);
      return DefWindowProcW(dialog, message, wParam, lParam);
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

}  // namespace

int DefaultButtonId(HWND dialog) {
  const auto state = DialogStates::Current().Find(dialog);
  // A recorded id wins, and 0 means none is recorded. Then the first child that reports itself as
  // default is taken.
  if (state && state->defaultId != 0) return state->defaultId;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) return GetDlgCtrlID(child);
  }
  return 0;
}

void FocusDialogControl(HWND dialog, HWND control) {
  const HWND old = GetFocus();
  // Both questions are asked before any look changes.
  const bool oldPush = old != control && IsChild(dialog, old) && IsPushButton(old);
  const bool newPush = IsPushButton(control);
  if (oldPush) SetButtonLook(old, false);
  if (newPush) {
    SetButtonLook(control, true);
  } else if (oldPush || old == nullptr || !IsChild(dialog, old)) {
    // The default button gets its look back when the focus leaves another push button or comes
    // from outside. With a default id of 1, moving from button 1 to button 9 and then to an edit
    // makes 9 bold and then 1 again; the recorded id does not change on the way.
    SetButtonLook(GetDlgItem(dialog, DefaultButtonId(dialog)), true);
  }
  SetFocus(control);
  // An edit that the dialog gives the focus shows its whole text selected.
  if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) SendMessageW(control, EM_SETSEL, 0, -1);
  // Recorded so that WM_ACTIVATE and WM_SETFOCUS can return here later.
  DialogStates::Current().Update(dialog, [&](DialogState& s) { s.focus = control; });
}

void ShowKeyboardCues(HWND dialog, WORD cues) {
  const auto state = DialogStates::Current().Find(dialog);
  // Sends nothing when the cues are already showing.
  if (state && (state->uiState & cues) != 0) SendMessageW(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, cues), 0);
}

}  // namespace platform

LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hDlg, DWLP_DLGPROC));
  if (proc != nullptr) {
    // Cleared for each message, so that a procedure which sets no result does not return one left
    // by an earlier message.
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
    if (handled != 0) {
      // The procedure may have destroyed the dialog; its window data can then no longer be read,
      // so the return value has to do.
      if (platform::ReturnsDirectly(Msg) || !IsWindow(hDlg)) return handled;
      return GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
    }
    if (!IsWindow(hDlg)) return 0;
  }
  return platform::DialogDefault(hDlg, Msg, wParam, lParam);
}

// Only marks the dialog as ended and hides it; the window still exists on return.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  bool enableOwner = false;
  const bool known = platform::DialogStates::Current().Update(hDlg, [&](platform::DialogState& s) {
    s.ended = true;
    s.result = nResult;
    enableOwner = s.enableOwner;
    // Cleared so that a second call does not enable the owner again.
    s.enableOwner = false;
  });
  if (!known) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The owner comes back at once; the dialog hides and its modal loop wakes to end.
  if (HWND owner = GetWindow(hDlg, GW_OWNER); owner != nullptr && enableOwner) EnableWindow(owner, TRUE);
  // Hidden only after the owner is enabled, because a disabled window cannot take over the
  // activation.
  ShowWindow(hDlg, SW_HIDE);
  PostMessageW(hDlg, WM_NULL, 0, 0);
  return TRUE;
}

UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  // A missing control thus leaves an empty string in the buffer instead of old contents.
  if (lpString != nullptr && cchMax > 0) lpString[0] = 0;
  const HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (item == nullptr) return 0;
  return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
}

BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  const HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item != nullptr ? SetWindowTextW(item, lpString) : FALSE;
}

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const HWND item = GetDlgItem(hDlg, nIDDlgItem);
  // A missing control gives 0, which the caller cannot tell from a control that answered 0.
  return item != nullptr ? SendMessageW(item, Msg, wParam, lParam) : 0;
}
