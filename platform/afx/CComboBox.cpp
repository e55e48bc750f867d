/*
 * Turns combo box calls into window messages, so the control holds the state and nothing is cached
 * here. Calls with plain int results go through afx::SendInt, and item text through afx::ItemText.
 */
#include "afx/CComboBox.h"

#include "platform/afx/ListItems.h"

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(u"COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::AddString(LPCWSTR lpszString) { return afx::SendInt(*this, CB_ADDSTRING, 0, lpszString); }
// Unlike CB_ADDSTRING, CB_INSERTSTRING does not sort a list that has the CBS_SORT style; an index
// of -1 appends.
int CComboBox::InsertString(int nIndex, LPCWSTR lpszString) { return afx::SendInt(*this, CB_INSERTSTRING, nIndex, lpszString); }
int CComboBox::DeleteString(UINT nIndex) { return afx::SendInt(*this, CB_DELETESTRING, static_cast<int>(nIndex)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return afx::SendInt(*this, CB_GETCOUNT); }
int CComboBox::GetCurSel() const { return afx::SendInt(*this, CB_GETCURSEL); }
int CComboBox::SetCurSel(int nSelect) { return afx::SendInt(*this, CB_SETCURSEL, nSelect); }
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  rString = afx::ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex);
}
// The search begins after nIndexStart and wraps round; -1 searches the whole list.
int CComboBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
  return afx::SendInt(*this, CB_FINDSTRINGEXACT, nIndexStart, lpszFind);
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
  // Sent directly rather than through SendInt, because item data may be pointer-sized and must not
  // be cut to an int.
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
