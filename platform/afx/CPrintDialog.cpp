/*
 * Runs the system print dialog on m_pd, which carries both the settings and the results.
 */
#include "afx/CPrintDialog.h"

#include "afx/CWinApp.h"
#include "afx/CWnd.h"

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  (void)bPrintSetupOnly;  // there is no separate setup dialog
  m_pd.lStructSize = sizeof(m_pd);
  m_pd.Flags = dwFlags;
  m_pd.nCopies = 1;
}

INT_PTR CPrintDialog::DoModal() {
  // An owner already in m_pd wins over the parent window.
  if (m_pd.hwndOwner == nullptr) {
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    if (owner != nullptr) m_pd.hwndOwner = owner->GetSafeHwnd();
  }
  return PrintDlgW(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  m_pd.Flags |= PD_RETURNDEFAULT;
  const BOOL found = PrintDlgW(&m_pd);
  // Left set, the flag would make a later DoModal return without showing the dialog.
  m_pd.Flags &= ~PD_RETURNDEFAULT;
  return found;
}
