// A layered popup that fades in and out by stepping its whole-window alpha on a timer. A fade in
// either direction starts from the alpha it has, so an interrupted fade reverses smoothly.
#pragma once

#include <cstdint>

#include "afx/CWnd.h"

class FadeOutWindow : public CWnd {
 public:
  // Neither carries parameters; both return 0.
  static constexpr UINT kFadeInMessage = 0x5F4;
  static constexpr UINT kFadeOutMessage = 0x5F5;
  enum FadeState : std::int32_t { kShown = 0, kFadingIn = 1, kFadingOut = 2, kHidden = 3 };

  // One tick of the fade: the alpha shown, or the end of the fade.
  void FadeStep();
  virtual void OnFadeOutDone() {}
  virtual void OnFadeInDone() {}

  std::int16_t fadeTimerId = 1;
  std::int32_t fadeState = kHidden;
  std::int16_t alpha = 0;
  COLORREF colourKey = 0;
  std::int16_t step = 0;
  std::int16_t stepSize = 32;
  std::int16_t fadePeriod = 50;
  std::int16_t maxAlpha = 235;

 protected:
  void StartFadeIn();
  void StartFadeOut();
  LRESULT OnFadeInMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnFadeOutMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
