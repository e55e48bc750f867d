/*
 * Prints a view from the print command. OnFilePrint gets a printer DC through OnPreparePrinting,
 * then calls OnBeginPrinting, OnPrepareDC and OnPrint for the pages, and OnEndPrinting. A
 * CPrintInfo carries the dialog, page number, drawing area and stop flag through these hooks.
 */
#include "afx/CView.h"

#include "afx/CWinApp.h"

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
END_MESSAGE_MAP()

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // A maximum of 0xFFFF means the page count was left open. Then page 1 prints and page 2 clears
  // the flag, which ends the loop in OnFilePrint.
  if (pInfo != nullptr && pDC->IsPrinting() && pInfo->GetMaxPage() == 0xFFFF)
    pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CPrintDialog& dialog = *pInfo->m_pPD;
  dialog.m_pd.Flags |= PD_RETURNDC;
  if (pInfo->m_bDirect) {
    if (!dialog.GetDefaults()) return FALSE;
  } else {
    if (dialog.m_pd.hwndOwner == nullptr) {
      CWnd* top = GetSafeHwnd() != nullptr ? GetTopLevelParent() : AfxGetMainWnd();
      if (top != nullptr) dialog.m_pd.hwndOwner = top->GetSafeHwnd();
    }
    if (dialog.DoModal() != IDOK) return FALSE;
  }
  return dialog.m_pd.hDC != nullptr;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  if (!OnPreparePrinting(&info)) return;

  CDC dc;
  dc.Attach(info.m_pPD->m_pd.hDC);
  // The handle now belongs to dc, which deletes it at the end.
  info.m_pPD->m_pd.hDC = nullptr;
  dc.m_bPrinting = TRUE;

  CString title;
  if (GetSafeHwnd() != nullptr) GetWindowText(title);
  if (title.IsEmpty() && AfxGetApp() != nullptr && AfxGetApp()->m_pszAppName != nullptr)
    title = AfxGetApp()->m_pszAppName;
  DOCINFOW document{};
  document.cbSize = sizeof(document);
  document.lpszDocName = title;

  OnBeginPrinting(&dc, &info);
  bool failed = StartDocW(dc, &document) <= 0;
  for (info.m_nCurPage = info.GetMinPage(); !failed && info.m_nCurPage <= info.GetMaxPage(); ++info.m_nCurPage) {
    OnPrepareDC(&dc, &info);
    // Tested before StartPage, so stopping here doesn't eject a blank page.
    if (!info.m_bContinuePrinting) break;
    if (StartPage(dc) <= 0) {
      failed = true;
      break;
    }
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    OnPrint(&dc, &info);
    failed = EndPage(dc) <= 0;
  }
  if (failed) {
    AbortDoc(dc);
  } else {
    failed = EndDoc(dc) <= 0;
  }
  // Set before OnEndPrinting, so that the hook can see how the job ended.
  info.m_bJobFailed = failed ? TRUE : FALSE;
  OnEndPrinting(&dc, &info);
  dc.DeleteDC();
}
