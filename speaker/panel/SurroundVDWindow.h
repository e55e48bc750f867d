// The surround window at the bottom right of the work area: the surround mode and the effect's
// and headphones' states as two icons.
#pragma once

#include "speaker/panel/GenVDWindow.h"

class SurroundVDWindow : public GenVDWindow {
 public:
  SurroundVDWindow();
  void InitContent() override;
  // The input's mode in the text, or for the effect and headphone events only the icons.
  void OnDisplayEvent(UINT id) override;

  UINT drawFormat = DT_SINGLELINE;
  CRect pictureRect;
  CRect effectIconRect;
  CRect headphoneIconRect;
  CRect textRect;
  PngBitmap picture;
  PngBitmap effectIcon;
  PngBitmap headphoneIcon;

 protected:
  void PaintContent(CDC& dc) override;

 private:
  void Layout();
  // The icons for the effect's and headphones' settings, painted at once.
  void UpdateIcons();
};
