// The level window at the bottom left of the work area: the speaker's picture (a muted one while
// muted), the name of the level that changed last and a level indicator that the main dialog
// sets and this window paints.
#pragma once

#include "speaker/panel/GenVDWindow.h"
#include "speaker/panel/QuenbyLevelIndicator.h"

class EQVDWindow : public GenVDWindow {
 public:
  static constexpr UINT kIndicatorId = 150;
  // Beside the bar, and centred above it when the two do not fit side by side.
  static constexpr UINT kBesideFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  static constexpr UINT kStackedFormat = DT_CENTER | DT_SINGLELINE;
  static constexpr int kBarWidth = 150;
  static constexpr int kBarHeight = 20;
  static constexpr int kMargin = 5;

  EQVDWindow();
  // Lays the window out and creates the indicator, in 14-unit segments of 0..100 until an event
  // picks its level.
  void InitContent() override;
  // The picture, the level's name and the indicator's range and look for the event; the
  // indicator window is moved where the new layout puts it, never resized.
  void OnDisplayEvent(UINT id) override;

  UINT drawFormat = kBesideFormat;
  PngBitmap picture;
  CRect pictureRect;
  CRect textRect;
  CRect indicatorRect;
  QuenbyLevelIndicator indicator;

 protected:
  void PaintContent(CDC& dc) override;

 private:
  void Layout();
  // The level's name and the indicator's range, units per segment and look.
  void ShowLevel(UINT nameId, std::int16_t range, std::int16_t units, bool marker);
};
