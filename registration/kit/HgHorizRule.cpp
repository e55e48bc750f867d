/*
 * Paints two one-pixel rows of fixed length, which the window clips to its own width.
 */
#include "registration/kit/HgHorizRule.h"

#include "afx/CDC.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(HgHorizRule, HgBasicWindow)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void HgHorizRule::OnPaint() {
  PAINTSTRUCT paint{};
  CDC dc;
  dc.Attach(::BeginPaint(m_hWnd, &paint));
  const RECT dark{0, 0, kLength, 1};
  const RECT light{0, 1, kLength, 2};
  dc.FillSolidRect(&dark, kDarkRow);
  dc.FillSolidRect(&light, kLightRow);
  // The DC belongs to BeginPaint and EndPaint, so CDC's destructor must not delete it.
  dc.Detach();
  ::EndPaint(m_hWnd, &paint);
}
