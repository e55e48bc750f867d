/*
 * Both DialogBox calls resolve a template and hand RunModalDialog a callback that creates the
 * dialog, so the owner is already disabled when creation runs. The loop shares the dialog's
 * DialogStates entry with the rest of the dialog code: it reads the entry on each pass and stops
 * once it is gone or marked ended. Either way out leads to the same cleanup.
 */
#include "platform/dialogs/ModalLoop.h"

#include "platform/dialogs/DialogCreation.h"
#include "platform/dialogs/DialogStates.h"

namespace platform {

INT_PTR RunModalDialog(HWND owner, const std::function<HWND(HWND owner)>& create,
                       const std::function<void(HWND dialog)>& firstIdle) {
  if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
  // An owner that was disabled beforehand stays disabled afterwards, because only a change made
  // here is undone.
  const bool disable = owner != nullptr && IsWindowEnabled(owner);
  if (disable) EnableWindow(owner, FALSE);
  const HWND dialog = create(owner);
  auto& states = DialogStates::Current();
  if (dialog == nullptr) {
    if (disable) EnableWindow(owner, TRUE);
    return -1;
  }
  states.Update(dialog, [&](DialogState& s) { s.enableOwner = disable; });
  bool idleSeen = false;
  INT_PTR result = -1;
  for (;;) {
    const auto state = states.Find(dialog);
    if (!state || state->ended) {
      if (state) result = state->result;
      break;
    }
    MSG msg{};
    if (!idleSeen && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      idleSeen = true;
      if (!IsWindowVisible(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
      }
      // The state is looked up again after this, since the owner or firstIdle may have ended the
      // dialog and GetMessageW would then block.
      if (owner != nullptr) SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
      if (firstIdle) firstIdle(dialog);
      continue;
    }
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      // GetMessageW has consumed the quit, so it is posted again for the loop outside this one.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  const auto left = states.Find(dialog);
  // The owner is enabled before the dialog is destroyed, because a disabled window could not take
  // the activation back.
  if (disable && (!left || left->enableOwner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner != nullptr && IsWindow(owner) && GetActiveWindow() == nullptr) SetActiveWindow(owner);
  return result;
}

}  // namespace platform

INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  const auto dialog = platform::LoadDialogTemplate(hInstance, lpTemplateName);
  if (!dialog) return -1;
  return platform::RunModalDialog(hWndParent, [&](HWND owner) {
    return platform::CreateDialogFrom(hInstance, *dialog, owner, lpDialogFunc, dwInitParam);
  });
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  const auto dialog = platform::DialogTemplateAt(hDialogTemplate);
  if (!dialog) return -1;
  return platform::RunModalDialog(hWndParent, [&](HWND owner) {
    return platform::CreateDialogFrom(hInstance, *dialog, owner, lpDialogFunc, dwInitParam);
  });
}
