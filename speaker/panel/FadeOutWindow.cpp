/*
 * Fades a layered window in or out by moving its alpha one step per FadeStep call. Starting a fade
 * sets the timer and the sign of the step; passing either limit stops the timer and calls the
 * matching done hook.
 */
#include "speaker/panel/FadeOutWindow.h"

#include "speaker/device/QuenbyRegManager.h"

BEGIN_MESSAGE_MAP(FadeOutWindow, CWnd)
  ON_MESSAGE(FadeOutWindow::kFadeInMessage, &FadeOutWindow::OnFadeInMessage)
  ON_MESSAGE(FadeOutWindow::kFadeOutMessage, &FadeOutWindow::OnFadeOutMessage)
END_MESSAGE_MAP()

void FadeOutWindow::FadeStep() {
  // A value past a limit is the end signal and is not shown: with a maximum of 255 and steps of
  // 50, alpha runs 250, 300, and the window is then set to 255.
  if (alpha < 0) {
    ::SetLayeredWindowAttributes(m_hWnd, colourKey, 0, LWA_ALPHA);
    KillTimer(static_cast<UINT_PTR>(fadeTimerId));
    // The hook runs while the window is still shown and alpha is still negative.
    OnFadeOutDone();
    alpha = 0;
    ShowWindow(SW_HIDE);
  } else if (alpha > maxAlpha) {
    ::SetLayeredWindowAttributes(m_hWnd, colourKey, static_cast<BYTE>(maxAlpha), LWA_ALPHA);
    KillTimer(static_cast<UINT_PTR>(fadeTimerId));
    OnFadeInDone();
    alpha = maxAlpha;
  } else {
    ::SetLayeredWindowAttributes(m_hWnd, colourKey, static_cast<BYTE>(alpha), LWA_ALPHA);
    Invalidate(TRUE);
    alpha = static_cast<std::int16_t>(alpha + step);
  }
}

void FadeOutWindow::StartFadeIn() {
  // Setting the same timer id again replaces the running timer, and alpha is not reset, so a fade
  // can turn round midway.
  SetTimer(static_cast<UINT_PTR>(fadeTimerId), static_cast<UINT>(fadePeriod), nullptr);
  step = stepSize;
  fadeState = kFadingIn;
  ShowWindow(SW_SHOW);
}

void FadeOutWindow::StartFadeOut() {
  if (fadeState == kHidden) return;
  SetTimer(static_cast<UINT_PTR>(fadeTimerId), static_cast<UINT>(fadePeriod), nullptr);
  step = static_cast<std::int16_t>(-stepSize);
  // Without permission to display, the fade still runs but does not bring the window up.
  if (g_RegManager.displayAllowed != 0) ShowWindow(SW_SHOW);
  fadeState = kFadingOut;
}

LRESULT FadeOutWindow::OnFadeInMessage(WPARAM, LPARAM) {
  StartFadeIn();
  return 0;
}

LRESULT FadeOutWindow::OnFadeOutMessage(WPARAM, LPARAM) {
  StartFadeOut();
  return 0;
}
