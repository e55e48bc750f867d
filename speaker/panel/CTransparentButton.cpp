#include "speaker/panel/CTransparentButton.h"

#include "afx/AfxTrace.h"
#include "speaker/panel/PanelGlobals.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(CTransparentButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTransparentButton::CTransparentButton(const Kind& kind)
    : CTransparentControlBase(kind.fontFace, kind.fontPoints, kind.fontWeight),
      hoverTracking(kind.hoverTracking),
      m_hoverTimerId(kind.hoverTimerId),
      m_sizeTrace(kind.sizeTrace) {}

CTransparentButton::~CTransparentButton() { StopHoverTimer(); }

void CTransparentButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  Initialise(this);
}

LRESULT CTransparentButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The parent has already changed its cues: drawing now shows the new ones at once.
  if (message == WM_CHANGEUISTATE || message == WM_UPDATEUISTATE) Repaint();
  return CButton::WindowProc(message, wParam, lParam);
}

void CTransparentButton::Repaint() {
  Invalidate(TRUE);
  UpdateWindow();
}

SIZE CTransparentButton::MeasureText(LPCWSTR text, RECT rect, UINT format) {
  const HDC dc = ::GetDC(m_hWnd);
  const HGDIOBJ oldFont = ::SelectObject(dc, m_font);
  ::DrawTextW(dc, text, -1, &rect, format | DT_CALCRECT);
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void CTransparentButton::LoadDefaultArt(CGdiPlusBitmap& image, LPCWSTR artLiteral) {
  image.Load(g_strAppFolder + artLiteral);
}

int CTransparentButton::ImageWidth(const CGdiPlusBitmap& image) {
  UINT width = 0, height = 0;
  if (image.Core() == nullptr || FAILED(image.Core()->GetSize(&width, &height))) return 0;
  return static_cast<int>(width);
}

BOOL CTransparentButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CTransparentButton::OnSize(UINT, int width, int height) {
  if (m_sizeTrace != nullptr) TRACE(m_sizeTrace);
  Resize(this, width, height);
  Default();
}

bool CTransparentButton::CursorInside() const {
  const DWORD position = ::GetMessagePos();
  POINT point{GET_X_LPARAM(static_cast<LPARAM>(position)), GET_Y_LPARAM(static_cast<LPARAM>(position))};
  ScreenToClient(&point);
  CRect client;
  GetClientRect(&client);
  return ::PtInRect(&client, point) != FALSE;
}

void CTransparentButton::OnMouseMove(UINT, CPoint) {
  if (hoverTracking) {
    if (const bool inside = CursorInside(); inside != hovering) {
      hovering = inside;
      Invalidate(TRUE);
      StopHoverTimer();
      hoverTimer = SetTimer(m_hoverTimerId, kHoverPeriod, nullptr);
    }
  }
  Default();
}

void CTransparentButton::OnTimer(UINT_PTR id) {
  if (hoverTimer == 0 || id != hoverTimer) {
    Default();
    return;
  }
  // The cursor may have left over another window, which sends this one no mouse move.
  if (const bool inside = CursorInside(); inside != hovering) {
    hovering = inside;
    StopHoverTimer();
    Invalidate(TRUE);
  } else if (!hovering) {
    StopHoverTimer();
  }
}

void CTransparentButton::OnDestroy() {
  ReleaseObjects();
  StopHoverTimer();
  Default();
}

void CTransparentButton::StopHoverTimer() {
  if (hoverTimer != 0 && m_hWnd != nullptr) KillTimer(hoverTimer);
  hoverTimer = 0;
}
