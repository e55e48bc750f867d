/*
 * Gives drawing code a DC that takes the target's logical coordinates but collects the result off
 * screen. The constructor sizes the bitmap to the clip box and copies the mapping, the caller
 * draws and may change the public switches, and Flush or the destructor sends the pixels across.
 * The target is not owned and must outlive this object.
 */
#include "speaker/panel/CMemDC.h"

#include <cstring>

#include "speaker/device/CvTrace.h"

CMemDC::CMemDC(CDC* target) : m_pTarget(target), m_bMemDC(target != nullptr && !target->IsPrinting()) {
  CV_ASSERT(target != nullptr);
  if (target == nullptr) return;
  target->GetClipBox(&m_rect);
  if (!m_bMemDC) {
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
    m_bPrinting = target->IsPrinting();
    return;
  }
  CreateCompatibleDC(target);
  // The bitmap needs the clip box in pixels; once the mapping is copied, DPtoLP turns it back into
  // logical units for SetWindowOrg and Flush.
  target->LPtoDP(&m_rect);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = m_rect.Width();
  // A positive height makes the DIB bottom-up: Bits() starts with the lowest row.
  info.bmiHeader.biHeight = m_rect.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(m_rect.Width() * m_rect.Height() * 4);
  void* bits = nullptr;
  if (m_bitmap.Attach(CreateDIBSection(target->m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) && bits != nullptr) {
    m_pBits = static_cast<std::uint32_t*>(bits);
    std::memset(m_pBits, 0, info.bmiHeader.biSizeImage);
  }
  m_pOldBitmap = SelectObject(&m_bitmap);
  SetMapMode(target->GetMapMode());
  SetWindowExt(target->GetWindowExt());
  SetViewportExt(target->GetViewportExt());
  target->DPtoLP(&m_rect);
  SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC() {
  if (!m_bMemDC) {
    // The handles are the target's: they stay with it.
    m_hDC = m_hAttribDC = nullptr;
    return;
  }
  if (!noFlushOnDestroy) Flush();
  // Deselects m_bitmap, since a bitmap cannot be deleted while it is selected into a DC.
  SelectObject(m_pOldBitmap);
}

void CMemDC::Flush() {
  if (!m_bMemDC) return;
  if (copyMode) {
    m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    return;
  }
  // Over the clip box, as the copy: a box away from the origin blends from where it was drawn.
  m_pTarget->AlphaBlend(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                        m_rect.Width(), m_rect.Height(), BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}
