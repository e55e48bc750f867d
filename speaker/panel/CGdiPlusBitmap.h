// A GDI+ image read whole from a file into moveable global memory, drawn with its alpha.
#pragma once

#include "win/gdiplus.h"
#include "win/kernel.h"
#include "win/types.h"

class CGdiPlusBitmapCore {
 public:
  CGdiPlusBitmapCore() = default;
  virtual ~CGdiPlusBitmapCore();
  CGdiPlusBitmapCore(const CGdiPlusBitmapCore&) = delete;
  CGdiPlusBitmapCore& operator=(const CGdiPlusBitmapCore&) = delete;

  // 0 or E_FAIL.
  HRESULT Load(LPCWSTR path);
  // E_INVALIDARG for a null out pointer, E_FAIL without an image.
  HRESULT GetSize(UINT* width, UINT* height) const;
  // The image at (x, y) in its own size; E_FAIL without an image.
  HRESULT Draw(HDC dc, int x, int y) const;

 private:
  void Release();

  HGLOBAL m_hMemory = nullptr;
  Gdiplus::Image* m_pImage = nullptr;
};

class CGdiPlusBitmap {
 public:
  CGdiPlusBitmap() = default;
  virtual ~CGdiPlusBitmap();
  CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
  CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

  // On success the new image replaces the old one; on failure (E_FAIL) the old one stays.
  HRESULT Load(LPCWSTR path);
  // Null until a load succeeded.
  CGdiPlusBitmapCore* Core() const { return m_pCore; }

 private:
  CGdiPlusBitmapCore* m_pCore = nullptr;
  bool m_bBorrowed = true;
};
