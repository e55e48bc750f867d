// The framework's drawing objects: each owns its GDI handle and deletes it with itself.
#pragma once

#include <memory>

#include "win/gdi.h"

// Turns raw GDI handles into C++ objects: the inline Create methods pass the handle the system
// returns straight to Attach, so taking ownership and reporting success go through one place. The
// base keeps the handle untyped, and the conversion operators of the derived classes cast it back
// so that an object can be passed directly to a Win32 call. FromHandle goes the other way, through
// afx::Temporary to TemporaryGdi, and its result must not be kept past the thread's next idle
// time.
class CDC;
class CGdiObject;

namespace afx {
// The calling thread's temporary wrapper of that type for a handle, made on first use.
CGdiObject* TemporaryGdi(HGDIOBJ handle, const void* type, std::unique_ptr<CGdiObject> (*make)());
template <class T>
T* Temporary(HGDIOBJ handle) {
  // There is one such variable for each T, so its address identifies the type; its value is not
  // used.
  static const char type = 0;
  // The downcast relies on the type key: a wrapper found under the key of T was made by this
  // factory, so it is a T.
  return static_cast<T*>(TemporaryGdi(handle, &type, [] { return std::unique_ptr<CGdiObject>(new T); }));
}
}  // namespace afx

class CGdiObject {
 public:
  CGdiObject() = default;
  // Virtual because wrappers are held as unique_ptr<CGdiObject> and deleted through the base.
  virtual ~CGdiObject() { DeleteObject(); }
  // A copy would hold the same handle, and both objects would then delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // Gives the number of bytes stored, or 0 on failure, so callers may test the result as a
  // boolean.
  int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }

  // An object for a handle: a temporary one that lives until the thread next goes idle and never
  // deletes the handle.
  static CGdiObject* FromHandle(HGDIOBJ hObject) { return afx::Temporary<CGdiObject>(hObject); }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A constructor returns no result; to test for failure directly, construct empty and call
  // CreatePen.
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
  }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN hPen) { return afx::Temporary<CPen>(hPen); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH hBrush) { return afx::Temporary<CBrush>(hBrush); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* lpLogFont) { return Attach(::CreateFontIndirectW(lpLogFont)); }
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename);
  // A font of nPointSize tenths of a point: -MulDiv(LOGPIXELSY, tenths, 720) pixels on the
  // given DC (the screen without one), in its logical units.
  BOOL CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC = nullptr);
  int GetLogFont(LOGFONTW* pLogFont) const { return GetObject(sizeof(LOGFONTW), pLogFont); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT hFont) { return afx::Temporary<CFont>(hFont); }
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
  }
  // From the resources of the program (AfxGetResourceHandle).
  BOOL LoadBitmap(LPCWSTR lpszResourceName);
  // MAKEINTRESOURCEW packs the number into a pointer value, so the name overload serves both kinds
  // of identifier.
  BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }
  int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP hBitmap) { return afx::Temporary<CBitmap>(hBitmap); }
};

class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
  int GetEntryCount() const {
    // For a palette, GetObject stores just a 16-bit entry count, hence the WORD. With 256 entries
    // it writes 256 and returns 2, and the method gives 256; a failed call gives 0.
    WORD count = 0;
    return GetObject(sizeof(count), &count) != 0 ? count : 0;
  }
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  static CPalette* FromHandle(HPALETTE hPalette) { return afx::Temporary<CPalette>(hPalette); }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
  BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
  // This object receives the result and must already hold a region, because the system call
  // replaces the contents of an existing region and makes no new handle.
  int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    // A null source is passed on as a null handle instead of being dereferenced; RGN_COPY, for
    // example, uses only the first source.
    return ::CombineRgn(*this, pRgn1 != nullptr ? static_cast<HRGN>(*pRgn1) : nullptr,
                        pRgn2 != nullptr ? static_cast<HRGN>(*pRgn2) : nullptr, nCombineMode);
  }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  // The result is the kind of region (0 on failure); the box itself comes back through lpRect.
  int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(*this, lpRect); }
  int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN hRgn) { return afx::Temporary<CRgn>(hRgn); }
};
