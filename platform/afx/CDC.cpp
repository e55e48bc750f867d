/*
 * Wraps GDI calls on a device context held as two handles: drawing and changes go to m_hDC, while
 * extent and text size queries read m_hAttribDC. Attach and Detach set and clear both together.
 * CreateCompatibleDC marks its DC as owned, so the destructor deletes it, whereas a DC that was
 * merely attached is left alone. The paint and client classes borrow a window's DC in their
 * constructor and give it back in their destructor.
 */
#include "afx/CDC.h"

#include "afx/CWnd.h"

namespace {

CSize ReadExtent(BOOL (*get)(HDC, LPSIZE), HDC dc) {
  CSize size;
  get(dc, &size);
  return size;
}

// Returns the extent that was in force before the call, so a caller can put it back later.
CSize ReplaceExtent(BOOL (*set)(HDC, int, int, LPSIZE), HDC dc, SIZE size) {
  CSize old;
  set(dc, size.cx, size.cy, &old);
  return old;
}

}  // namespace

CSize CDC::GetWindowExt() const { return ReadExtent(::GetWindowExtEx, m_hAttribDC); }
CSize CDC::SetWindowExt(SIZE size) { return ReplaceExtent(::SetWindowExtEx, m_hDC, size); }
CSize CDC::GetViewportExt() const { return ReadExtent(::GetViewportExtEx, m_hAttribDC); }
CSize CDC::SetViewportExt(SIZE size) { return ReplaceExtent(::SetViewportExtEx, m_hDC, size); }

CDC::~CDC() {
  if (m_bOwned) DeleteDC();
}

BOOL CDC::Attach(HDC hDC) {
  // Refusing a null handle lets callers pass a creation result straight in and get FALSE when the
  // creation failed. Refusing a second handle keeps the first from being lost.
  if (hDC == nullptr || m_hDC != nullptr) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  const HDC hDC = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  // Ownership leaves with the handle: after this the destructor deletes nothing, and the caller
  // must free a DC that was owned.
  m_bOwned = false;
  return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  // A null pDC asks for a memory DC compatible with the screen.
  if (!Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr))) return FALSE;
  m_bOwned = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detach runs first, so the object is empty and unowned whether or not the deletion succeeds.
  return ::DeleteDC(Detach());
}

// The overloads return the object for the handle selected before, which callers select back when
// done, as CBitmapButton::DrawItem does. A null argument is passed on as a null handle.
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject != nullptr ? pObject->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* pFont) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont != nullptr ? pFont->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(
      static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap != nullptr ? pBitmap->m_hObject : nullptr)));
}
CPen* CDC::SelectObject(CPen* pPen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen != nullptr ? pPen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return CBrush::FromHandle(
      static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush != nullptr ? pBrush->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(nIndex)));
}
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
  return CPalette::FromHandle(
      ::SelectPalette(m_hDC, pPalette != nullptr ? static_cast<HPALETTE>(*pPalette) : nullptr, bForceBackground));
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                      nSrcWidth, nSrcHeight, dwRop);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
  return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc,
                      ySrc, nSrcWidth, nSrcHeight, blend);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FillRect(m_hDC, lpRect, pBrush != nullptr ? static_cast<HBRUSH>(*pBrush) : nullptr);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // The framework's way: an opaque ExtTextOutW with no text, in the given colour.
  const COLORREF old = ::SetBkColor(m_hDC, clr);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }

// nCount is the number of characters to measure. The size starts at zero, so a failed call yields
// an empty extent.
CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const {
  SIZE size{};
  ::GetTextExtentPoint32W(m_hAttribDC, lpszString, nCount, &size);
  return CSize(size);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already given the DC back, so the handle is only forgotten here.
  Detach();
}

// A null window gives the DC of the whole screen, and the same null is used for the release.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
