// The framework's device context: an HDC for output and one for measuring (the same one except
// when printing).
#pragma once

#include "win/types.h"

class CDC {
 public:
  CDC() = default;
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL IsPrinting() const { return m_bPrinting; }

  BOOL Attach(HDC hDC) {
    if (hDC == nullptr || m_hDC != nullptr) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
  }
  HDC Detach() {
    const HDC hDC = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return hDC;
  }

 protected:
  BOOL m_bPrinting = FALSE;
};
