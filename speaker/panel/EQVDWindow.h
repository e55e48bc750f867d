// The level window at the bottom left of the work area: the speaker's picture, the name of the
// level that changed last and a level indicator that the main dialog sets and this window paints.
#pragma once

#include "speaker/panel/GenVDWindow.h"
#include "speaker/panel/QuenbyLevelIndicator.h"

class EQVDWindow : public GenVDWindow {
 public:
  static constexpr UINT kIndicatorId = 150;

  EQVDWindow();
  // Creates the indicator, in 14-unit segments of 0..100 until an event picks its level.
  void InitContent() override;

  UINT drawFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  PngBitmap picture;
  CRect pictureRect;
  CRect textRect;
  CRect indicatorRect;
  QuenbyLevelIndicator indicator;
};
