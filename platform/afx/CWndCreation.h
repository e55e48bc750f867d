// Attaches a window object to the window being created before the window's first message: a
// creation hook on the calling thread takes over the next window created while it is set.
#pragma once

#include "afx/CWnd.h"

class CWndCreation {
 public:
  // Hooks the calling thread's next window creation for `wnd` until the object is destroyed.
  explicit CWndCreation(CWnd* wnd);
  ~CWndCreation();
  CWndCreation(const CWndCreation&) = delete;
  CWndCreation& operator=(const CWndCreation&) = delete;

  // Attaches `wnd` to `hwnd` and puts the framework's procedure in place of the window's.
  static void TakeOver(CWnd* wnd, HWND hwnd);

 private:
  static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam);
  CWnd* previous_;
};
