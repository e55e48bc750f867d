/*
 * Shows a picture stretched over the client area and answers palette messages by realizing the
 * picture's palette. The palette handlers meet in RealizePalette, which only invalidates the
 * window; the drawing follows later, when WM_PAINT reaches OnPaint and Draw.
 */
#include "registration/kit/CDibWnd.h"

#include "afx/CDC.h"

BEGIN_MESSAGE_MAP(CDibWnd, CWnd)
  ON_WM_PAINT()
  ON_MESSAGE(WM_QUERYNEWPALETTE, &CDibWnd::OnQueryNewPalette)
  ON_MESSAGE(WM_PALETTECHANGED, &CDibWnd::OnPaletteChanged)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

BOOL CDibWnd::CreatePicture(const RECT& rect, CWnd* parent) {
  return Create(nullptr, kWindowName, kStyle, rect, parent, kControlId);
}

void CDibWnd::RealizePalette(bool background) {
  if (dib_.Realize(this, background) != 0 || background) InvalidateRect(nullptr, TRUE);
}

void CDibWnd::Draw(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  dib_.Draw(dc->m_hDC, client.right - client.left, client.bottom - client.top);
}

void CDibWnd::SizeParentFrame() {
  CWnd* frame = GetParent();
  const SIZE size = dib_.GetSize();
  if (frame == nullptr || !dib_.IsLoaded()) return;
  RECT window{};
  RECT client{};
  frame->GetWindowRect(&window);
  frame->GetClientRect(&client);
  // Window size less client size is what the frame's borders and caption take up, so adding it to
  // the picture leaves a client area of picture size: a 320 wide picture in a frame 216 wide with
  // a 200 wide client gives 336.
  const int width = size.cx + (window.right - window.left) - (client.right - client.left);
  const int height = size.cy + (window.bottom - window.top) - (client.bottom - client.top);
  frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDibWnd::OnActivated(bool active) {
  if (active) RealizePalette(false);
}

void CDibWnd::OnPaint() {
  CPaintDC dc(this);
  Draw(&dc);
}

LRESULT CDibWnd::OnQueryNewPalette(WPARAM, LPARAM) {
  RealizePalette(false);
  return TRUE;
}

LRESULT CDibWnd::OnPaletteChanged(WPARAM wParam, LPARAM) {
  const HWND changer = reinterpret_cast<HWND>(wParam);
  // Realizing a palette can itself send WM_PALETTECHANGED, so answering a change made by this
  // window or its children could go round in circles.
  if (changer != m_hWnd && !::IsChild(m_hWnd, changer)) RealizePalette(true);
  return 0;
}

void CDibWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  if (state == WA_ACTIVE) RealizePalette(false);
}
