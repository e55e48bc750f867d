// A button that is only a picture, centred: normal, pressed, hovered, toggled and disabled
// images that the owner loads. A click toggles it, or with toggleOnClick off only sets it.
// Hover tracking is off until the owner switches it on.
#pragma once

#include "speaker/panel/CGdiPlusBitmap.h"
#include "speaker/panel/CTransparentButton.h"

class CTransparentImageButton : public CTransparentButton {
 public:
  static constexpr UINT_PTR kHoverTimer = 1;

  CTransparentImageButton();

  CGdiPlusBitmap normal, pressed, toggledImage, disabled, hover;
  bool toggled = false;
  bool toggleOnClick = true;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  const CGdiPlusBitmap& ChosenImage(UINT itemState) const;
};
