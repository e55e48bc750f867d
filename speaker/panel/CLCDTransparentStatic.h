// A label drawn straight over the panel's skin: its text in the display's amber on a transparent
// background, the skin beneath redrawn whenever the text changes.
#pragma once

#include "afx/CStatic.h"

class CLCDTransparentStatic : public CStatic {
 public:
  static constexpr COLORREF kTextColour = RGB(176, 73, 0);

  // DrawText's format for a static of `style`.
  static UINT DrawFormat(DWORD style);

 protected:
  void OnPaint();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
