/*
 * Draws a push button from a left, a stretched middle and a right slice with text over them, and
 * makes Enter act as a click. DrawItem picks one set of slices by state, composes them over the
 * background, adds text and focus frame and copies the result to the item's DC. The normal set's
 * sizes place every set, so the normal images must be loaded for the others to be laid out
 * properly. WindowProc first claims Enter from the dialog manager and then turns the key into the
 * parent's click notification.
 */
#include "speaker/panel/CTransparentTextButton.h"

#include "win/user.h"

void CTransparentTextButton::ThreeSlices::Load(LPCWSTR leftPath, LPCWSTR midPath, LPCWSTR rightPath) {
  left.Load(leftPath);
  mid.Load(midPath);
  right.Load(rightPath);
}

CTransparentTextButton::CTransparentTextButton()
    : CTransparentButton(Kind{u"Arial", 10, 700, kHoverTimer, true, nullptr}) {
  m_textColour = kAmberTextColour;
  // The three pressed slices share one default picture; the other sets get no art here.
  for (CGdiPlusBitmap* image : {&pressedImages.left, &pressedImages.mid, &pressedImages.right})
    LoadDefaultArt(*image, u"\\Art\\button_flat_pressed.png");
}

void CTransparentTextButton::SetNormalImages(LPCWSTR left, LPCWSTR mid, LPCWSTR right) {
  normalImages.Load(left, mid, right);
}

void CTransparentTextButton::SetPressedImages(LPCWSTR left, LPCWSTR mid, LPCWSTR right) {
  pressedImages.Load(left, mid, right);
}

void CTransparentTextButton::SetHoverImages(LPCWSTR left, LPCWSTR mid, LPCWSTR right) {
  hoverImages.Load(left, mid, right);
}

LRESULT CTransparentTextButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) {
    // The dialog manager also asks without a message.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    const LRESULT code = CTransparentButton::WindowProc(message, wParam, lParam);
    const bool enter = msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
    // Only Enter is claimed, because the dialog manager would otherwise give it to the default
    // button. Tab and the arrow keys keep moving the focus.
    return enter ? code | DLGC_WANTALLKEYS : code;
  }
  // The click is posted, not sent, so the parent handles it after this key message has returned.
  // The base class does not see the key.
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    ::PostMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), BN_CLICKED),
                   reinterpret_cast<LPARAM>(m_hWnd));
    return 0;
  }
  return CTransparentButton::WindowProc(message, wParam, lParam);
}

const CTransparentTextButton::ThreeSlices& CTransparentTextButton::ChosenSet(UINT itemState) const {
  // The window's own enabled state decides here, ahead of pressed and hovering.
  if (!IsWindowEnabled()) return disabledImages;
  if ((itemState & ODS_SELECTED) != 0) return pressedImages;
  return hovering ? hoverImages : normalImages;
}

void CTransparentTextButton::DrawStretchedMid(HDC itemDC, const CGdiPlusBitmap& mid, SIZE midSize, int x, int width) {
  const CGdiPlusBitmapCore* core = mid.Core();
  if (core == nullptr || midSize.cx <= 0 || midSize.cy <= 0) return;
  // The slice is first drawn at its own size into a temporary bitmap, since StretchBlt needs a DC
  // to read from. One source column, repeated across the width, keeps the vertical shading
  // unchanged.
  const HDC sliceDC = ::CreateCompatibleDC(itemDC);
  const HBITMAP slice = ::CreateCompatibleBitmap(itemDC, midSize.cx, midSize.cy);
  const HGDIOBJ old = ::SelectObject(sliceDC, slice);
  core->Draw(sliceDC, 0, 0);
  ::StretchBlt(m_composeDC, x, 0, width, midSize.cy, sliceDC, 0, 0, 1, midSize.cy, SRCCOPY);
  ::SelectObject(sliceDC, old);
  ::DeleteObject(slice);
  ::DeleteDC(sliceDC);
}

COLORREF CTransparentTextButton::TextColourFor() const {
  if (!IsWindowEnabled()) return m_disabledTextColour;
  WCHAR text[512] = {};
  ::GetWindowTextW(m_hWnd, text, 512);
  // This exact caption is drawn black even when highlight is set; only the disabled colour comes
  // before it.
  if (CString(text) == CString(u"Browse")) return RGB(0, 0, 0);
  return highlight ? kHighlightTextColour : m_textColour;
}

void CTransparentTextButton::DrawItem(LPDRAWITEMSTRUCT item) {
  const RECT& r = item->rcItem;
  const int width = r.right - r.left, height = r.bottom - r.top;
  // Every set is placed by the normal set's sizes.
  SIZE mid{};
  ImageSize(normalImages.mid, mid);
  const int leftWidth = ImageWidth(normalImages.left);
  const int rightWidth = ImageWidth(normalImages.right);
  const ThreeSlices& set = ChosenSet(item->itemState);

  const HGDIOBJ previous = BeginCompose(r);
  DrawImage(set.left, 0, 0);
  // With 10-pixel ends on a 100-pixel button the middle covers 10 to 90. The sum relies on both
  // ends being equally wide.
  DrawStretchedMid(item->hDC, set.mid, mid, leftWidth, width - 2 * rightWidth);
  DrawImage(set.right, width - rightWidth, 0);

  const LRESULT uiState = QueryUiState(this);
  CRect client;
  GetClientRect(&client);
  DrawComposedText(TextToDraw(uiState), client, drawFormat, TextColourFor());
  // The focus frame is left out while the button is held down.
  if ((item->itemState & ODS_SELECTED) == 0) DrawCueFrame(this, uiState, RECT{4, 4, width - 4, height - 4});
  EndCompose(item->hDC, r, previous);
}
