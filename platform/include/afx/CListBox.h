// The framework's list box control.
#pragma once

#include "afx/CString.h"
#include "afx/CWnd.h"

// Declares a list box's creation and its item operations on top of CWnd. Items are addressed by
// zero-based position, so an index held across an insertion or deletion may then name another
// item.
class CListBox : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int AddString(LPCWSTR lpszItem);
  int InsertString(int nIndex, LPCWSTR lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  void GetText(int nIndex, CString& rString) const;
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const;
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
};
