// The framework's bitmap button: an owner-drawn button that shows one bitmap resource normally
// and another while it is pushed.
#pragma once

#include "afx/CButton.h"
#include "afx/CGdiObject.h"

class CBitmapButton : public CButton {
 public:
  // The images by resource name; the pushed one may be null. False when the normal image is
  // missing; either missing image leaves none.
  BOOL LoadBitmaps(LPCWSTR lpszBitmapResource, LPCWSTR lpszBitmapResourceSel = nullptr);

  // The pushed image while ODS_SELECTED (the normal one without it), at the item's top-left corner
  // and its own size; nothing without an image.
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
};
