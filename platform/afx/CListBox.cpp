/*
 * Creates a system LISTBOX window and turns list operations into LB_ messages, so the items stay
 * in the control and no copy is held here. The window has to exist before the other calls are
 * made.
 */
#include "afx/CListBox.h"

#include "platform/afx/ListItems.h"

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(u"LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCWSTR lpszItem) { return afx::SendInt(*this, LB_ADDSTRING, 0, lpszItem); }
int CListBox::InsertString(int nIndex, LPCWSTR lpszItem) { return afx::SendInt(*this, LB_INSERTSTRING, nIndex, lpszItem); }
int CListBox::DeleteString(UINT nIndex) { return afx::SendInt(*this, LB_DELETESTRING, static_cast<int>(nIndex)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return afx::SendInt(*this, LB_GETCOUNT); }
int CListBox::GetCurSel() const { return afx::SendInt(*this, LB_GETCURSEL); }
int CListBox::SetCurSel(int nSelect) { return afx::SendInt(*this, LB_SETCURSEL, nSelect); }
// LB_GETTEXT carries no buffer size, so the length message is passed along with it.
void CListBox::GetText(int nIndex, CString& rString) const {
  rString = afx::ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, nIndex);
}
int CListBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
  return afx::SendInt(*this, LB_FINDSTRINGEXACT, nIndexStart, lpszFind);
}
// Item data is pointer-sized, so this bypasses the int helper. LB_ERR arrives with all bits set,
// just like a stored -1.
DWORD_PTR CListBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
