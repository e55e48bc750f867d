/*
 * Keeps the on or off state of an owner-drawn check box and paints it. A click comes back
 * reflected from the parent, flips isOn and repaints; DrawItem then composes background, icon,
 * text and focus frame off-screen and copies them out in one step. normalOff sets the layout for
 * all states: its width places the text, and without it nothing is drawn.
 */
#include "speaker/panel/CTransparentCheckButton.h"

#include <algorithm>

#include "afx/AfxTrace.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(CTransparentCheckButton, CTransparentButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CTransparentCheckButton::OnClicked)
END_MESSAGE_MAP()

CTransparentCheckButton::CTransparentCheckButton()
    : CTransparentButton(Kind{u"Arial", 9, 700, kHoverTimer, true, u"CTransparentCheckButton::OnSize()\n"}) {
  // One file fills three images, so by default hovering and pressing look the same as the normal
  // state.
  for (CGdiPlusBitmap* image : {&pressedOn, &hoverOn, &normalOn}) LoadDefaultArt(*image, u"\\Art\\icon_headphones_on.png");
  for (CGdiPlusBitmap* image : {&pressedOff, &hoverOff, &normalOff}) LoadDefaultArt(*image, u"\\Art\\icon_headphones_off.png");
}

void CTransparentCheckButton::SetImage(LPCWSTR path) {
  for (CGdiPlusBitmap* image : {&pressedOff, &pressedOn, &hoverOff, &hoverOn, &normalOn, &normalOff}) image->Load(path);
}

LRESULT CTransparentCheckButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // This runs before the base class stores a new text, so for WM_SETTEXT the text must come from
  // lParam; GetWindowText would still give the old one.
  if ((message == WM_SETFONT || message == WM_SETTEXT) && (GetStyle() & BS_LEFTTEXT) == 0) {
    CString text;
    if (message == WM_SETFONT)
      GetWindowText(text);
    else if (lParam != 0)
      text = reinterpret_cast<LPCWSTR>(lParam);
    FitToText(text, message == WM_SETFONT ? 7 : 5);
  }
  return CTransparentButton::WindowProc(message, wParam, lParam);
}

void CTransparentCheckButton::FitToText(LPCWSTR text, int margin) {
  CRect client;
  GetClientRect(&client);
  const int imageWidth = ImageWidth(normalOff);
  client.left += imageWidth;
  // The text is measured in the room right of the icon. With an icon of 24, a text of 60 and a
  // margin of 5, the window becomes 89 wide.
  const SIZE extent = MeasureText(text, client, DT_WORDBREAK | DT_EDITCONTROL);
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, extent.cx + imageWidth + margin, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

const CGdiPlusBitmap& CTransparentCheckButton::ChosenImage(UINT itemState) const {
  // Pressed outranks hovered.
  if ((itemState & ODS_SELECTED) != 0) return isOn ? pressedOn : pressedOff;
  if (isOn) return hovering ? hoverOn : normalOn;
  return hovering ? hoverOff : normalOff;
}

void CTransparentCheckButton::DrawItem(LPDRAWITEMSTRUCT item) {
  SIZE image{};
  // Leaves before BeginCompose, so no EndCompose is owed.
  if (!ImageSize(normalOff, image)) return;
  const RECT& r = item->rcItem;
  const int height = r.bottom - r.top;
  const HGDIOBJ previous = BeginCompose(r);
  DrawImage(ChosenImage(item->itemState), 0, std::max<int>(0, (height - image.cy) / 2));

  const LRESULT uiState = QueryUiState(this);
  const CString text = TextToDraw(uiState);
  const bool leftText = (GetStyle() & BS_LEFTTEXT) != 0;
  const UINT format = DT_WORDBREAK | DT_EDITCONTROL | (leftText ? DT_RIGHT : 0);
  const COLORREF colour = TextColour();
  CRect t(r);
  t.left = image.cx;
  // This pass only measures: it shrinks or grows `t` to the text, and the second call below draws.
  DrawComposedText(text, t, format | DT_CALCRECT, colour);
  const int textWidth = t.Width(), textHeight = t.Height();
  // In an item 30 high, a text of 14 moves down by 8.
  t.top += (height - textHeight) / 2;
  t.bottom = t.top + textHeight;
  if (leftText) {
    // With the right edge at 100 and a text 40 wide, the text runs from 58 to 98.
    t.right = r.right - 2;
    t.left = r.right - textWidth - 2;
  }
  DrawComposedText(text, t, format, colour);
  DrawCueFrame(this, uiState, RECT{t.left - 2, t.top - 1, t.right + 2, t.bottom + 1});
  EndCompose(item->hDC, r, previous);
}

BOOL CTransparentCheckButton::OnClicked() {
  TRACE(u"CTransparentCheckButton::OnClicked()\n");
  isOn = !isOn;
  Repaint();
  // FALSE lets the notification go on to the parent, whose handler then finds isOn already
  // flipped.
  return FALSE;
}
