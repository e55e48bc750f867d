/*
 * Keeps two rectangles a fixed gap apart, moves both left in Step and draws the text at their left
 * edges in Paint. SetText measures with the font and places the copies in viewRect, so both must
 * be set before it is called.
 */
#include "speaker/panel/ScrollingText.h"

void ScrollingText::SetText(const CString& newText, bool reset) {
  if (newText != text) {
    text = newText;
    CClientDC dc(ownerWindow);
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    const CSize extent = dc.GetTextExtent(text);
    if (old != nullptr) dc.SelectObject(old);
    textWidth = extent.cx;
    textHeight = extent.cy;
    ownerWindow->InvalidateRect(&viewRect, TRUE);
    Place();
  } else if (reset) {
    Place();
  }
}

void ScrollingText::Place() {
  firstRect = viewRect;
  firstRect.right = firstRect.left + textWidth;
  secondRect = viewRect;
  secondRect.left = firstRect.right + kGap;
  secondRect.right = secondRect.left + textWidth;
}

void ScrollingText::Step() {
  const bool moves = Scrolls();
  if (moves) {
    firstRect.OffsetRect(-kStep, 0);
    secondRect.OffsetRect(-kStep, 0);
  }
  // Once the first copy has left the view, the second takes its role. With the view's left at 0
  // and a width of 200, the copies start at 0 and 230; after 51 steps the first ends at -4, the
  // second becomes first at 26 and a new one follows at 256.
  if (firstRect.right < viewRect.left) {
    firstRect = secondRect;
    secondRect.left = firstRect.right + kGap;
    secondRect.right = secondRect.left + textWidth;
  }
  if (moves) ownerWindow->InvalidateRect(&viewRect, TRUE);
}

void ScrollingText::Paint(CDC& dc) {
  CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
  dc.SetTextColor(kColour);
  dc.SetBkMode(TRANSPARENT);
  const int y = firstRect.top + firstRect.Height() / 2 - textHeight / 2;
  dc.ExtTextOut(firstRect.left, y, ETO_CLIPPED, &viewRect, text, nullptr);
  if (Scrolls()) dc.ExtTextOut(secondRect.left, y, ETO_CLIPPED, &viewRect, text, nullptr);
  if (old != nullptr) dc.SelectObject(old);
}
