// A radio button drawn from skin art, its grey text beside the image. A click flips only its own
// selected flag: the owner keeps a group's buttons consistent. It keeps itself as wide as its
// text and as high as it is.
#pragma once

#include "speaker/panel/CGdiPlusBitmap.h"
#include "speaker/panel/CTransparentButton.h"

class CTransparentRadioButton : public CTransparentButton {
 public:
  static constexpr UINT_PTR kHoverTimer = 14;
  static constexpr COLORREF kRadioTextColour = RGB(128, 128, 128);

  CTransparentRadioButton();

  CGdiPlusBitmap normalUnselected, pressedUnselected, hoverUnselected, normalSelected, hoverSelected, pressedSelected;
  bool selected = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER;

  const CGdiPlusBitmap& ChosenImage(UINT itemState) const;
  // The size that fits `text` beside the image, at the current client height.
  SIZE FittingSize(LPCWSTR text);
};
