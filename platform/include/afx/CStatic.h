// The framework's static control.
#pragma once

#include "afx/CWnd.h"

// Declares a static control's creation and access to its icon.
class CStatic : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
};
