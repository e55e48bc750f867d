// An off-screen picture of a target DC's clip box in a cleared 32-bit DIB section, copied back to
// the target (opaquely, or alpha-blended) when flushed. On a printer it draws straight onto the
// target instead.
#pragma once

#include <cstdint>

#include "afx/CDC.h"

class CMemDC : public CDC {
 public:
  explicit CMemDC(CDC* target);
  ~CMemDC() override;

  void Flush();

  // The DIB section's pixels (null on a printer).
  std::uint32_t* Bits() const { return m_pBits; }

  // true: the copy back is opaque; false: it is alpha-blended.
  bool copyMode = true;
  // true: the owner flushes, the destructor does not.
  bool noFlushOnDestroy = false;

 private:
  CDC* m_pTarget;
  CBitmap* m_pOldBitmap = nullptr;
  CRect m_rect;
  bool m_bMemDC;
  std::uint32_t* m_pBits = nullptr;
  CBitmap m_bitmap;
};
