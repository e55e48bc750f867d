/*
 * Loads an image file into memory and keeps those bytes alive for as long as GDI+ may decode from
 * them. CGdiPlusBitmapCore owns the memory block and the image; CGdiPlusBitmap owns a core and
 * swaps it only after a new one has loaded completely. Size and drawing are asked of the core,
 * reached through Core().
 */
#include "speaker/panel/CGdiPlusBitmap.h"

#include "win/com.h"
#include "win/errors.h"
#include "win/files.h"

CGdiPlusBitmapCore::~CGdiPlusBitmapCore() { Release(); }

void CGdiPlusBitmapCore::Release() {
  // The image goes first, since GDI+ may still read from the stream over m_hMemory while the image
  // exists. Both members end up null, so a second call does nothing.
  delete m_pImage;
  m_pImage = nullptr;
  if (m_hMemory != nullptr) {
    GlobalUnlock(m_hMemory);
    GlobalFree(m_hMemory);
  }
  m_hMemory = nullptr;
}

HRESULT CGdiPlusBitmapCore::Load(LPCWSTR path) {
  Release();
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  LARGE_INTEGER size{};
  // A size that does not fit one read cannot be allocated either.
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 0xFFFFFFFFLL ||
      (m_hMemory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size.QuadPart))) == nullptr) {
    CloseHandle(file);
    return E_FAIL;
  }
  void* bytes = GlobalLock(m_hMemory);
  DWORD read = 0;
  const bool whole = bytes != nullptr && ReadFile(file, bytes, static_cast<DWORD>(size.QuadPart), &read, nullptr) &&
                     read == static_cast<DWORD>(size.QuadPart);
  CloseHandle(file);
  IStream* stream = nullptr;
  // FALSE leaves the block with m_hMemory, to be freed in Release and not with the stream's last
  // reference.
  if (whole && SUCCEEDED(CreateStreamOnHGlobal(m_hMemory, FALSE, &stream))) {
    m_pImage = new Gdiplus::Image(stream);
    stream->Release();
    if (m_pImage->GetLastStatus() == Gdiplus::Ok) return S_OK;
  }
  Release();
  return E_FAIL;
}

HRESULT CGdiPlusBitmapCore::GetSize(UINT* width, UINT* height) const {
  if (width == nullptr || height == nullptr) return E_INVALIDARG;
  if (m_pImage == nullptr) return E_FAIL;
  *width = m_pImage->GetWidth();
  *height = m_pImage->GetHeight();
  return S_OK;
}

HRESULT CGdiPlusBitmapCore::Draw(HDC dc, int x, int y) const {
  if (m_pImage == nullptr) return E_FAIL;
  Gdiplus::Graphics graphics(dc);
  graphics.DrawImage(m_pImage, x, y);
  return S_OK;
}

CGdiPlusBitmap::~CGdiPlusBitmap() {
  if (!m_bBorrowed) delete m_pCore;
}

HRESULT CGdiPlusBitmap::Load(LPCWSTR path) {
  auto* core = new CGdiPlusBitmapCore;
  if (FAILED(core->Load(path))) {
    delete core;
    return E_FAIL;
  }
  // A pointer obtained earlier from Core() is invalid from here on.
  delete m_pCore;
  m_pCore = core;
  m_bBorrowed = false;
  return S_OK;
}
