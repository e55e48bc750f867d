// The framework's rich edit control, and the registration of its window classes.
#pragma once

#include "afx/CWnd.h"
#include "win/richedit.h"

// Registers "RichEdit20W" and "RichEdit20A" for the program; a template naming them fails before.
BOOL AfxInitRichEdit2();

class CRichEditCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void SetSel(long nStartChar, long nEndChar);
  void GetSel(long& nStartChar, long& nEndChar) const;
  void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE);
  // 0: the default limit.
  void LimitText(long nChars = 0);
  long GetLimitText() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  DWORD SetEventMask(DWORD dwEventMask);
  DWORD GetEventMask() const;
};
