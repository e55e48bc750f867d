/*
 * Treats the three display windows as one group that is created, shown, pinned and taken down
 * together. CreateWindows has to run before the windows can show anything, and it places them by
 * the stored work area. ShowDisplays and PinDisplays then steer them through their hold timers and
 * their pinned flags. OnTick hands the track record to the now-playing window and watches the fade
 * states, so that one window that has gone takes the other two with it.
 */
#include "speaker/panel/MultWindowManager.h"

#include "afx/CWnd.h"
#include "speaker/device/CvTrace.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/QuenbyRegManager.h"
#include "speaker/panel/CQuenbyDlg.h"

MultWindowManager::MultWindowManager(CQuenbyDlg* owner) : owner(owner) {
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
}

// The windows are destroyed here, while the member objects behind them still exist.
MultWindowManager::~MultWindowManager() { DestroyWindows(); }

std::array<GenVDWindow*, 3> MultWindowManager::LevelFirst() {
  return {&levelWindow, &nowPlayingWindow, &surroundWindow};
}

std::array<GenVDWindow*, 3> MultWindowManager::NowPlayingFirst() {
  return {&nowPlayingWindow, &levelWindow, &surroundWindow};
}

void MultWindowManager::DestroyWindows() {
  for (GenVDWindow* window : LevelFirst())
    if (window->m_hWnd != nullptr) window->DestroyWindow();
}

void MultWindowManager::CreateWindows() {
  // A work area of 1920 by 1040 gives w3 = 640 and h8 = 130: the level window spans 0 to 640 and
  // the surround window 1280 to 1920, both from 910 down to 1040.
  const int w3 = workArea.Width() / 3;
  const int h8 = workArea.Height() / 8;
  const LPCWSTR windowClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
  constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED;
  levelWindow.CreateEx(kExStyle, windowClass, u"EQWindow", WS_POPUP,
                       CRect(workArea.left, workArea.bottom - h8, workArea.left + w3, workArea.bottom), nullptr, 0);
  nowPlayingWindow.CreateEx(kExStyle, windowClass, u"NowPlayinWindow", WS_POPUP,
                            CRect(workArea.left, workArea.top, workArea.right, workArea.top + h8), nullptr, 0);
  surroundWindow.CreateEx(kExStyle, windowClass, u"SurroundWindow", WS_POPUP,
                          CRect(workArea.right - w3, workArea.bottom - h8, workArea.right, workArea.bottom), nullptr, 0);
  // The now-playing window's content is made before it knows the dialog.
  for (GenVDWindow* window : LevelFirst()) {
    // InitContent reads the client rectangle, so the window has to exist. On the first creation
    // `owner` is still null here; after OnDisplayChange the windows keep the one they had.
    window->InitContent();
    window->owner = owner;
  }
  levelWindow.indicatorRect.left = 0;
  levelWindow.indicatorRect.right = indicatorWidth;
}

void MultWindowManager::ShowDisplays() {
  const HWND mediaCenter = ::FindWindowW(nullptr, u"Windows Media Center");
  // The null test matters because GetForegroundWindow can return null too, which would otherwise
  // equal a window that was not found.
  const bool mediaCenterInFront = mediaCenter != nullptr && mediaCenter == ::GetForegroundWindow();
  const auto order = NowPlayingFirst();
  if (g_RegManager.displayAllowed != 0 && !mediaCenterInFront) {
    if (!levelWindow.pinned && !nowPlayingWindow.pinned && !surroundWindow.pinned) {
      for (GenVDWindow* window : order) window->RestartHold();
      for (GenVDWindow* window : order) window->FadeIn();
    } else {
      // One pinned window is enough to send the whole group out.
      FadeOutAll();
    }
    shown = true;
    return;
  }
  // Hidden windows get the timer as well; when it fires, FadeOut finds kHidden and only clears the
  // flags.
  for (GenVDWindow* window : order) window->RestartHold();
}

bool MultWindowManager::PinDisplays() {
  if (!nowPlayingWindow.active) return false;
  for (GenVDWindow* window : NowPlayingFirst()) {
    // Without its hold timer a window stays up until something else fades it out. OnFadeInDone
    // then marks it as shown even if its fade was still under way.
    window->KillTimer(GenVDWindow::kHoldTimer);
    window->OnFadeInDone();
    window->pinned = true;
  }
  return true;
}

void MultWindowManager::FadeOutAll() {
  // Posted messages wait in the queue, so this returns before a fade has begun.
  nowPlayingWindow.PostMessage(FadeOutWindow::kFadeOutMessage, 0, 0);
  levelWindow.PostMessage(FadeOutWindow::kFadeOutMessage, 0, 0);
  surroundWindow.PostMessage(FadeOutWindow::kFadeOutMessage, 0, 0);
  shown = false;
}

void MultWindowManager::ForwardEvent(UINT id) {
  levelWindow.OnDisplayEvent(id);
  nowPlayingWindow.OnDisplayEvent(id);
  surroundWindow.OnDisplayEvent(id);
}

void MultWindowManager::SetTrackInfo(const TrackInfo& record) { nowPlayingWindow.SetTrackInfo(record); }

void MultWindowManager::HideTheRest(GenVDWindow& first, GenVDWindow& second, const char16_t* closing,
                                    const char16_t* closed) {
  CvTrace(closing);
  // Alpha goes below its lowest value, 0, and FadeStep is called directly instead of waiting for a
  // timer tick.
  first.alpha = -1;
  second.alpha = -1;
  first.FadeStep();
  second.FadeStep();
  CvTrace(closed);
  shown = false;
}

void MultWindowManager::OnTick(const TrackInfo& record) {
  // The record goes in before the Display event, so an active window compares the new track with
  // the last one within the same tick.
  if (nowPlayingWindow.m_hWnd != nullptr) SetTrackInfo(record);
  if (nowPlayingWindow.active) nowPlayingWindow.OnDisplayEvent(PodMessage::Display);
  if (owner != nullptr) {
    // The mode is read before and after the refresh, so the surround window is told only when it
    // has changed.
    const int inputMode = owner->InputMode();
    owner->RefreshSpeakerConfig();
    if (owner->InputMode() != inputMode) surroundWindow.OnDisplayEvent(PodMessage::Display);
  }
  const auto hidden = [](const GenVDWindow& window) { return window.fadeState == FadeOutWindow::kHidden; };
  if (hidden(nowPlayingWindow)) {
    // With all three hidden there is nothing left to close. The branches below need no such test,
    // because the now-playing window is known to be up there.
    if (!hidden(levelWindow) || !hidden(surroundWindow))
      HideTheRest(levelWindow, surroundWindow, u"\nNowPlayInInvisible-Closing Rest\n",
                  u"\nNowPlayInInvisible-Finished Closing Rest\n");
  } else if (hidden(levelWindow)) {
    HideTheRest(nowPlayingWindow, surroundWindow, u"\nEQWinInvisible-Closing Rest\n",
                u"\nEQWinInvisible-Finished Closing Rest\n");
  } else if (hidden(surroundWindow)) {
    HideTheRest(levelWindow, nowPlayingWindow, u"\nSurroundInInvisible-Closing Rest\n",
                u"\nSurroundInvisible-Finished Closing Rest\n");
  }
}

void MultWindowManager::OnDisplayChange() {
  // Read before ResetToHidden clears the flag.
  const bool wasActive = nowPlayingWindow.active;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  DestroyWindows();
  // Their timers went with the old windows: the new ones start hidden.
  for (GenVDWindow* window : LevelFirst())
    window->ResetToHidden();
  CreateWindows();
  if (!wasActive) return;
  for (GenVDWindow* window : LevelFirst()) {
    window->OnDisplayEvent(PodMessage::Display);
    window->Invalidate(TRUE);
  }
}
