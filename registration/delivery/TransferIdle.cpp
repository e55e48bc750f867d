/*
 * Keeps the application responsive while a transfer waits, with one hook and one cancel flag
 * shared by the process.
 */
#include "registration/delivery/TransferIdle.h"

#include "afx/CWinApp.h"
#include "win/user.h"

BYTE TransferCancelFlag = 0;

namespace {

// The process-wide idle hook.
struct IdleHook {
  TransferIdleCallback callback = nullptr;
  CWnd* window = nullptr;
};
IdleHook g_transferIdleHook;

}  // namespace

void SetTransferIdleCallback(TransferIdleCallback callback, CWnd* window) {
  g_transferIdleHook = IdleHook{callback, window};
}

bool RunTransferIdle(bool* cancelled) {
  if (g_transferIdleHook.callback != nullptr) g_transferIdleHook.callback(g_transferIdleHook.window);
  // Checked after the callback, so a cancel set there takes effect in this step.
  if (TransferCancelFlag != 0) {
    if (cancelled != nullptr) *cancelled = true;
    return true;
  }
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return false;
  MSG waiting;
  // Only peeks, because PumpMessage takes the message from the queue itself.
  while (PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!app->PumpMessage()) {
      // The quit belongs to the loop that called this wait.
      PostQuitMessage(static_cast<int>(app->m_msgCur.wParam));
      break;
    }
  }
  // OnIdle gets a rising count until it reports no more work.
  for (LONG count = 0; app->OnIdle(count); ++count) {
  }
  return false;
}
