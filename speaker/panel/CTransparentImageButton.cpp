/*
 * Shows a button as a single centred picture chosen from its toggled flag, the item state and
 * hovering, and composes it off screen so that the item's DC gets the finished result in one copy.
 */
#include "speaker/panel/CTransparentImageButton.h"

#include "afx/AfxTrace.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(CTransparentImageButton, CTransparentButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CTransparentImageButton::OnClicked)
END_MESSAGE_MAP()

CTransparentImageButton::CTransparentImageButton()
    : CTransparentButton(Kind{u"", 0, 400, kHoverTimer, false, u"CTransparentImageButton::OnSize()\n"}) {}

// A loaded toggledImage outranks pressed, and pressed outranks hover. A picture that is not loaded
// is passed over, down to normal, which may itself be empty.
const CGdiPlusBitmap& CTransparentImageButton::ChosenImage(UINT itemState) const {
  const CGdiPlusBitmap* image = &normal;
  if (toggled && toggledImage.Core() != nullptr)
    image = &toggledImage;
  else if ((itemState & ODS_SELECTED) != 0 && pressed.Core() != nullptr)
    image = &pressed;
  else if (hovering && hover.Core() != nullptr)
    image = &hover;
  // Tested last and on its own, so a disabled button shows this even while toggled.
  if ((itemState & ODS_DISABLED) != 0 && disabled.Core() != nullptr) image = &disabled;
  return *image;
}

void CTransparentImageButton::DrawItem(LPDRAWITEMSTRUCT item) {
  const RECT& r = item->rcItem;
  const CGdiPlusBitmap& image = ChosenImage(item->itemState);
  if (image.Core() == nullptr) return;
  const HGDIOBJ previous = BeginCompose(r);
  DrawImageCentred(image, r);
  DrawCueFrame(this, QueryUiState(this), RECT{1, 1, r.right - r.left - 1, r.bottom - r.top - 1});
  EndCompose(item->hDC, r, previous);
}

BOOL CTransparentImageButton::OnClicked() {
  TRACE(u"CTransparentImageButton::OnClicked()\n");
  if (toggleOnClick) {
    toggled = !toggled;
    Repaint();
  } else {
    toggled = true;
  }
  // FALSE lets the reflected click go on to the parent's own handler.
  return FALSE;
}
