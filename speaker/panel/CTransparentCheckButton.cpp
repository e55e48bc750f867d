#include "speaker/panel/CTransparentCheckButton.h"

#include <algorithm>

#include "afx/AfxTrace.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(CTransparentCheckButton, CTransparentButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CTransparentCheckButton::OnClicked)
END_MESSAGE_MAP()

CTransparentCheckButton::CTransparentCheckButton()
    : CTransparentButton(Kind{u"Arial", 9, 700, kHoverTimer, true, u"CTransparentCheckButton::OnSize()\n"}) {
  for (CGdiPlusBitmap* image : {&pressedOn, &hoverOn, &normalOn}) LoadDefaultArt(*image, u"\\Art\\icon_headphones_on.png");
  for (CGdiPlusBitmap* image : {&pressedOff, &hoverOff, &normalOff}) LoadDefaultArt(*image, u"\\Art\\icon_headphones_off.png");
}

void CTransparentCheckButton::SetImage(LPCWSTR path) {
  for (CGdiPlusBitmap* image : {&pressedOff, &pressedOn, &hoverOff, &hoverOn, &normalOn, &normalOff}) image->Load(path);
}

LRESULT CTransparentCheckButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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
  const SIZE extent = MeasureText(text, client, DT_WORDBREAK | DT_EDITCONTROL);
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, extent.cx + imageWidth + margin, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

const CGdiPlusBitmap& CTransparentCheckButton::ChosenImage(UINT itemState) const {
  if ((itemState & ODS_SELECTED) != 0) return isOn ? pressedOn : pressedOff;
  if (isOn) return hovering ? hoverOn : normalOn;
  return hovering ? hoverOff : normalOff;
}

void CTransparentCheckButton::DrawItem(LPDRAWITEMSTRUCT item) {
  UINT w = 0, h = 0;
  if (normalOff.Core() == nullptr || FAILED(normalOff.Core()->GetSize(&w, &h))) return;
  const RECT& r = item->rcItem;
  const int height = r.bottom - r.top;
  const int y = std::max(0, (height - static_cast<int>(h)) / 2);
  const HGDIOBJ previous = BeginCompose(r);
  if (const CGdiPlusBitmapCore* image = ChosenImage(item->itemState).Core()) image->Draw(m_composeDC, 0, y);

  const LRESULT uiState = QueryUiState(this);
  CString text;
  GetWindowText(text);
  text = TextForUiState(text, uiState);
  const HGDIOBJ oldBrush = ::SelectObject(m_composeDC, ::GetStockObject(NULL_BRUSH));
  const HGDIOBJ oldFont = ::SelectObject(m_composeDC, m_font);
  ::SetBkMode(m_composeDC, TRANSPARENT);
  ::SetTextColor(m_composeDC, IsWindowEnabled() ? m_textColour : m_disabledTextColour);
  const bool leftText = (GetStyle() & BS_LEFTTEXT) != 0;
  const UINT format = DT_WORDBREAK | DT_EDITCONTROL | (leftText ? DT_RIGHT : 0);
  CRect t(r);
  t.left = static_cast<LONG>(w);
  ::DrawTextW(m_composeDC, text, -1, &t, format | DT_CALCRECT);
  const int textWidth = t.Width(), textHeight = t.Height();
  t.top += (height - textHeight) / 2;
  t.bottom = t.top + textHeight;
  if (leftText) {
    t.right = r.right - 2;
    t.left = r.right - textWidth - 2;
  }
  ::DrawTextW(m_composeDC, text, -1, &t, format);
  ::SelectObject(m_composeDC, oldFont);
  ::SelectObject(m_composeDC, oldBrush);
  DrawCueFrame(this, uiState, RECT{t.left - 2, t.top - 1, t.right + 2, t.bottom + 1});
  EndCompose(item->hDC, r, previous);
}

BOOL CTransparentCheckButton::OnClicked() {
  TRACE(u"CTransparentCheckButton::OnClicked()\n");
  isOn = !isOn;
  Invalidate(TRUE);
  UpdateWindow();
  return FALSE;
}
