// A two-line rule (HORIZRULE): a dark row over a light one from the window's top-left corner.
#pragma once

#include "registration/kit/HgBasicWindow.h"

class HgHorizRule : public HgBasicWindow {
 public:
  // The fill values of the two rows; only their low 24 bits are a colour.
  static constexpr COLORREF kDarkRow = 0x55555555;
  static constexpr COLORREF kLightRow = 0xEEEEEEEE;
  static constexpr int kLength = 1000;

  using HgBasicWindow::HgBasicWindow;

 protected:
  void OnPaint();

  DECLARE_MESSAGE_MAP()
};
