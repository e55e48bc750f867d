/*
 * Holds GDI handles in objects and creates fonts and bitmaps into them. New handles pass through
 * Attach, which takes one only when the object is empty, so a used object needs DeleteObject or
 * Detach first.
 */
#include "afx/CGdiObject.h"

#include <cstdlib>

#include "afx/CDC.h"
#include "afx/CWinApp.h"
#include "platform/afx/HandleMap.h"

namespace afx {
// Looks in the handle map of the calling thread, so temporary objects are not shared between
// threads.
CGdiObject* TemporaryGdi(HGDIOBJ handle, const void* type, std::unique_ptr<CGdiObject> (*make)()) {
  return HandleMap::OfThread().FindGdi(handle, type, make);
}
}  // namespace afx

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == nullptr || m_hObject != nullptr) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  const HGDIOBJ hObject = m_hObject;
  m_hObject = nullptr;
  return hObject;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // Detaching first leaves the object empty even if the deletion fails.
  return ::DeleteObject(Detach());
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename) {
  return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC) {
  LOGFONTW logFont{};
  logFont.lfCharSet = DEFAULT_CHARSET;
  // Carries tenths of a point for now; CreatePointFontIndirect converts it.
  logFont.lfHeight = nPointSize;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator.
  for (int i = 0; lpszFaceName != nullptr && lpszFaceName[i] != 0 && i < LF_FACESIZE - 1; ++i)
    logFont.lfFaceName[i] = lpszFaceName[i];
  return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC) {
  CDC screen;
  if (pDC == nullptr) {
    screen.CreateCompatibleDC(nullptr);
    pDC = &screen;
  }
  LOGFONTW logFont = *lpLogFont;
  // Tenths of a point at the DC's resolution, as a height in its logical units.
  POINT size{0, MulDiv(pDC->GetDeviceCaps(LOGPIXELSY), logFont.lfHeight, 720)};
  POINT origin{0, 0};
  pDC->DPtoLP(&size);
  pDC->DPtoLP(&origin);
  // Subtracting the converted origin removes any viewport or window offset. The minus sign asks
  // for character height rather than cell height. For example, 120 tenths at 96 dots per inch give
  // 96 * 120 / 720 = 16, hence -16 when logical units are pixels.
  logFont.lfHeight = -std::abs(size.y - origin.y);
  return CreateFontIndirect(&logFont);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC != nullptr ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName) {
  return Attach(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}
