/*
 * Paints the label's text with no background of its own, so that what the parent drew there stays
 * visible. Because painting does not cover the old text, a text change goes through OnSetText,
 * which has the parent repaint that area.
 */
#include "speaker/panel/CLCDTransparentStatic.h"

#include "afx/CDC.h"
#include "win/rcdefs.h"

BEGIN_MESSAGE_MAP(CLCDTransparentStatic, CStatic)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_SETTEXT, &CLCDTransparentStatic::OnSetText)
END_MESSAGE_MAP()

UINT CLCDTransparentStatic::DrawFormat(DWORD style) {
  // For example, SS_CENTER | SS_CENTERIMAGE is 0x201: it yields DT_CENTER, DT_VCENTER and
  // DT_SINGLELINE, and since 0x201 & 0xC20C is 0x200, no DT_WORDBREAK.
  UINT format = 0;
  if ((style & SS_CENTER) != 0) format |= DT_CENTER;
  if ((style & SS_RIGHT) != 0) format |= DT_RIGHT;
  if ((style & SS_CENTERIMAGE) != 0) format |= DT_VCENTER | DT_SINGLELINE;
  if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  if ((style & SS_WORDELLIPSIS) != 0) format |= DT_WORD_ELLIPSIS;
  if ((style & SS_ENDELLIPSIS) != 0) format |= DT_END_ELLIPSIS;
  if ((style & SS_PATHELLIPSIS) != 0) format |= DT_PATH_ELLIPSIS;
  // Word-wrapped unless the style asks for one line, an ellipsis or no wrapping.
  if ((style & 0xC20C) == 0) format |= DT_WORDBREAK;
  return format;
}

void CLCDTransparentStatic::OnPaint() {
  CPaintDC dc(this);
  HGDIOBJ oldFont = ::SelectObject(dc, GetFont());
  dc.SetTextColor(kTextColour);
  dc.SetBkMode(TRANSPARENT);
  CRect client;
  GetClientRect(&client);
  CString text;
  GetWindowText(text);
  dc.DrawText(text, &client, DrawFormat(GetStyle()));
  ::SelectObject(dc, oldFont);
}

HBRUSH CLCDTransparentStatic::OnCtlColor(CDC* pDC, CWnd*, UINT) {
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

LRESULT CLCDTransparentStatic::OnSetText(WPARAM, LPARAM) {
  const LRESULT result = Default();
  // The parent's skin under the old text is drawn again before the new text.
  if (CWnd* parent = GetParent()) {
    // The label's rectangle arrives in screen coordinates, while InvalidateRect needs the parent's
    // client coordinates.
    CRect under;
    GetWindowRect(&under);
    parent->ScreenToClient(&under);
    parent->InvalidateRect(&under, TRUE);
    parent->UpdateWindow();
  }
  return result;
}
