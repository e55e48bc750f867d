/*
 * Draws a radio button as an image with text beside it and keeps the window sized to that text.
 * Size requests and text changes pass through WindowProc, which measures with FittingSize; a click
 * flips the selected flag and repaints, and DrawItem reads that flag with the hover and item
 * state. The size of normalUnselected is the reference for the layout, so the other images should
 * share it.
 */
#include "speaker/panel/CTransparentRadioButton.h"

#include <algorithm>

#include "afx/AfxTrace.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(CTransparentRadioButton, CTransparentButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CTransparentRadioButton::OnClicked)
END_MESSAGE_MAP()

CTransparentRadioButton::CTransparentRadioButton()
    : CTransparentButton(Kind{u"Arial", 9, 700, kHoverTimer, true, nullptr}) {
  m_textColour = kRadioTextColour;
  for (CGdiPlusBitmap* image : {&pressedSelected, &pressedUnselected, &hoverSelected, &normalSelected})
    LoadDefaultArt(*image, u"\\Art\\radio_pressed.png");
  for (CGdiPlusBitmap* image : {&normalUnselected, &hoverUnselected}) LoadDefaultArt(*image, u"\\Art\\radio_normal.png");
}

SIZE CTransparentRadioButton::FittingSize(LPCWSTR text) {
  CRect client;
  GetClientRect(&client);
  const int imageWidth = ImageWidth(normalUnselected);
  client.left = imageWidth + 5;
  const SIZE extent = MeasureText(text, client, kTextFormat);
  // The text starts 5 pixels after the image and 2 more are left at its right: a 20-pixel image
  // with 60 pixels of text gives a width of 87.
  return SIZE{extent.cx + imageWidth + 7, client.Height()};
}

LRESULT CTransparentRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WINDOWPOSCHANGING && lParam != 0) {
    CString text;
    GetWindowText(text);
    const SIZE size = FittingSize(text);
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // Whatever size the caller asked for is replaced, so a plain resize cannot cut off the text.
    pos->cx = size.cx;
    pos->cy = size.cy;
  }
  if (message == WM_SETTEXT) {
    // The text first, so that the size change measures the text it fits.
    const LRESULT result = CTransparentButton::WindowProc(message, wParam, lParam);
    // A null lParam clears the text and is measured as an empty string.
    const SIZE size = FittingSize(lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : u"");
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    return result;
  }
  return CTransparentButton::WindowProc(message, wParam, lParam);
}

const CGdiPlusBitmap& CTransparentRadioButton::ChosenImage(UINT itemState) const {
  // Being pressed outranks hovering.
  if ((itemState & ODS_SELECTED) != 0) return selected ? pressedSelected : pressedUnselected;
  if (selected) return hovering ? hoverSelected : normalSelected;
  return hovering ? hoverUnselected : normalUnselected;
}

void CTransparentRadioButton::DrawItem(LPDRAWITEMSTRUCT item) {
  SIZE image{};
  if (!ImageSize(normalUnselected, image)) return;
  const RECT& r = item->rcItem;
  const HGDIOBJ previous = BeginCompose(r);
  // Centred by height: a 20-pixel image in a 30-pixel item starts at 5, and an image higher than
  // the item starts at 0.
  DrawImage(ChosenImage(item->itemState), 0, std::max<int>(0, (r.bottom - r.top - image.cy) / 2));

  const LRESULT uiState = QueryUiState(this);
  const CString text = TextToDraw(uiState);
  const COLORREF colour = (item->itemState & ODS_DISABLED) != 0 ? m_disabledTextColour : TextColour();
  RECT t{image.cx, r.top - 1, r.right, r.bottom};
  DrawComposedText(text, t, kTextFormat, colour);
  RECT frame{image.cx, r.top - 1, r.right, r.bottom};
  // DT_CALCRECT asks for a measurement instead of drawing, so that the focus frame can follow the
  // text and not the whole item.
  DrawComposedText(text, frame, kTextFormat | DT_CALCRECT, colour);
  DrawCueFrame(this, uiState, RECT{frame.left - 2, frame.top + 1, frame.right + 2, frame.bottom + 1});
  EndCompose(item->hDC, r, previous);
}

BOOL CTransparentRadioButton::OnClicked() {
  TRACE(u"CTransparentRadioButton::OnClicked()\n");
  selected = !selected;
  Repaint();
  return FALSE;
}
