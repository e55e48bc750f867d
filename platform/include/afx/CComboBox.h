// The framework's combo box control.
#pragma once

#include "afx/CString.h"
#include "afx/CWnd.h"

class CComboBox : public CWnd {
 public:
  using CWnd::Create;
  // The using-declaration above keeps the inherited Create forms callable, which this overload
  // would otherwise hide.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int AddString(LPCWSTR lpszString);
  int InsertString(int nIndex, LPCWSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  void GetLBText(int nIndex, CString& rString) const;
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const;
  // DWORD_PTR is as wide as a pointer, so item data can carry an address as well as a number.
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
};
