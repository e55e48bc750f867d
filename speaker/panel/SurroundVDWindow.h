// The surround window at the bottom right of the work area: the surround mode and the effect's
// and headphones' states.
#pragma once

#include "speaker/panel/GenVDWindow.h"

class SurroundVDWindow : public GenVDWindow {
 public:
  SurroundVDWindow();

  UINT drawFormat = DT_SINGLELINE;
  CRect pictureRect;
  CRect effectIconRect;
  CRect headphoneIconRect;
  CRect textRect;
  PngBitmap picture;
  PngBitmap effectIcon;
  PngBitmap headphoneIcon;
};
