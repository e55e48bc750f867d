// The framework's print dialog: a PRINTDLGW request the caller may adjust, run by DoModal.
#pragma once

#include "win/commdlg.h"
#include "win/gdi.h"

class CWnd;

class CPrintDialog {
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  virtual ~CPrintDialog() = default;
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;

  PRINTDLGW m_pd{};

  // IDOK when the user chose Print, IDCANCEL otherwise.
  virtual INT_PTR DoModal();
  // The default printer without a dialog (with a DC when PD_RETURNDC is set).
  BOOL GetDefaults();
  // The DC the dialog made (PD_RETURNDC); the caller deletes it.
  HDC GetPrinterDC() const { return m_pd.hDC; }

 private:
  CWnd* m_pParentWnd;
};
