// The framework's view: a window that draws a document and prints it. The print command
// (ID_FILE_PRINT, OnFilePrint) runs the printing steps around one job: OnPreparePrinting (whose
// usual body is DoPreparePrinting, the print dialog), OnBeginPrinting, then per page
// OnPrepareDC, StartPage, OnPrint and EndPage, and OnEndPrinting, with a CDC that IsPrinting.
#pragma once

#include <memory>

#include "afx/CDC.h"
#include "afx/CPrintDialog.h"
#include "afx/CRect.h"
#include "afx/CString.h"
#include "afx/CWnd.h"

constexpr UINT ID_FILE_PRINT = 0xE107;

struct CPrintInfo {
  CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  std::unique_ptr<CPrintDialog> m_pPD;  // the print dialog, with the printer's DC after it
  BOOL m_bDirect = FALSE;               // print on the default printer without the dialog
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  CRect m_rectDraw;  // the printable area, in logical units, while a page prints
  LPVOID m_lpUserData = nullptr;
  // Whether the job failed after the dialog (StartDoc, EndPage or EndDoc), set before
  // OnEndPrinting.
  BOOL m_bJobFailed = FALSE;

  void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
  void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
};

class CView : public CWnd {
 public:
  // The print command: nothing happens when OnPreparePrinting refuses.
  void OnFilePrint();

 protected:
  virtual void OnDraw(CDC* pDC) = 0;
  // DoPreparePrinting unless overridden; FALSE stops the print command.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  // While printing with no known last page, only the first page prints.
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  // The print dialog owned by the view's top-level window (or the dialog's defaults when
  // m_bDirect), asking for the printer's DC; FALSE when cancelled or no DC came.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);

  DECLARE_MESSAGE_MAP()
};
