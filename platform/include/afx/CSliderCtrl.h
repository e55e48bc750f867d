// The framework's trackbar control.
#pragma once

#include "afx/CWnd.h"
#include "win/commctrl.h"

// Declares a trackbar's creation and access to its position, range and step sizes; GetRange hands
// back both limits through its reference parameters.
class CSliderCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetPos() const;
  void SetPos(int nPos);
  void GetRange(int& nMin, int& nMax) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
  int SetPageSize(int nSize);
  int SetLineSize(int nSize);
};
