// An invisible window of the control program: a 1 by 1 pixel tool window that other programs
// (and hosted controls) can be pointed at. It handles no message itself; a class built on it
// chains its own message map to CWnd's through it.
#pragma once

#include "afx/CWnd.h"

class CHiddenWnd : public CWnd {
 public:
  // The class (null: "TesskarHiddenWndClass") is registered in this module on first use. Returns
  // the window, or null when it could not be made; an object that has its window keeps it.
  virtual HWND CreateHidden(LPCWSTR className, LPCWSTR windowName);
  // Sends the window WM_CLOSE and returns the answer; 0 without a window.
  virtual LRESULT CloseHidden();
};
