/*
 * Shows an on or off picture for a two-state button, with a hover form of each. Clicks and the
 * owner's changes both go through SetToggle, which stores the state and repaints, and DrawItem
 * then picks the picture from that state and hovering.
 */
#include "speaker/panel/CTransparentToggleButton.h"

#include "afx/AfxTrace.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(CTransparentToggleButton, CTransparentButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CTransparentToggleButton::OnClicked)
END_MESSAGE_MAP()

CTransparentToggleButton::CTransparentToggleButton()
    : CTransparentButton(Kind{u"", 0, 400, kHoverTimer, true, nullptr}) {
  // The hover forms start with the same art as the plain ones, so hovering changes nothing visible
  // until an owner loads others.
  for (CGdiPlusBitmap* image : {&on, &onHover}) LoadDefaultArt(*image, u"\\Art\\icon_stravik_on.png");
  for (CGdiPlusBitmap* image : {&off, &offHover}) LoadDefaultArt(*image, u"\\Art\\icon_stravik_off.png");
}

void CTransparentToggleButton::SetImage(LPCWSTR path) {
  for (CGdiPlusBitmap* image : {&on, &off, &onHover, &offHover}) image->Load(path);
}

int CTransparentToggleButton::SetToggle(bool value) {
  TRACE(u"CTransparentToggleButton::SetToggle()\n");
  // Set before the repaint, because DrawItem reads it.
  toggle = value;
  Repaint();
  return 1;
}

void CTransparentToggleButton::PreSubclassWindow() {
  TRACE(u"CTransparentToggleButton::PreSubclassWindow()\n");
  CTransparentButton::PreSubclassWindow();
}

void CTransparentToggleButton::DrawItem(LPDRAWITEMSTRUCT item) {
  const RECT& r = item->rcItem;
  const CGdiPlusBitmap& image = toggle ? (hovering ? onHover : on) : (hovering ? offHover : off);
  // Without a loaded picture nothing is drawn, not even the focus frame.
  if (image.Core() == nullptr) return;
  const HGDIOBJ previous = BeginCompose(r);
  DrawImageCentred(image, r);
  DrawCueFrame(this, QueryUiState(this), r);
  EndCompose(item->hDC, r, previous);
}

BOOL CTransparentToggleButton::OnClicked() {
  TRACE(u"CTransparentToggleButton::OnClicked()\n");
  SetToggle(!toggle);
  // The parent still gets the click, and by then toggle already holds the new state.
  return FALSE;
}
