/*
 * Turns window messages into hover state, repaints and bitmap changes, and gives the derived
 * buttons the measuring, image and text helpers their drawing is built from. PreSubclassWindow
 * must run first, because it has the device contexts, bitmaps and skin font made. From then on a
 * mouse move may start the hover timer, whose ticks watch for the cursor leaving. The helpers that
 * draw into m_composeDC rely on the bitmap that BeginCompose selects there.
 */
#include "speaker/panel/CTransparentButton.h"

#include <algorithm>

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
  // Needs the window attached, since it reads the parent and the client size through it.
  Initialise(this);
}

LRESULT CTransparentButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The parent has already changed its cues: drawing now shows the new ones at once.
  if (message == WM_CHANGEUISTATE || message == WM_UPDATEUISTATE) Repaint();
  return CButton::WindowProc(message, wParam, lParam);
}

void CTransparentButton::Repaint() {
  Invalidate(TRUE);
  // Sends WM_PAINT at once instead of leaving it until the message queue is empty.
  UpdateWindow();
}

SIZE CTransparentButton::MeasureText(LPCWSTR text, RECT rect, UINT format) {
  const HDC dc = ::GetDC(m_hWnd);
  // A DC from GetDC starts with the system font, so measuring without this would give sizes that
  // differ from the text drawn in the skin font.
  const HGDIOBJ oldFont = ::SelectObject(dc, m_font);
  ::DrawTextW(dc, text, -1, &rect, format | DT_CALCRECT);
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void CTransparentButton::LoadDefaultArt(CGdiPlusBitmap& image, LPCWSTR artLiteral) {
  image.Load(g_strAppFolder + artLiteral);
}

bool CTransparentButton::ImageSize(const CGdiPlusBitmap& image, SIZE& size) {
  UINT width = 0, height = 0;
  // A failed GetSize counts as no image, and `size` is left untouched.
  if (image.Core() == nullptr || FAILED(image.Core()->GetSize(&width, &height))) return false;
  size = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
  return true;
}

int CTransparentButton::ImageWidth(const CGdiPlusBitmap& image) {
  SIZE size{};
  return ImageSize(image, size) ? size.cx : 0;
}

void CTransparentButton::DrawImage(const CGdiPlusBitmap& image, int x, int y) {
  if (const CGdiPlusBitmapCore* core = image.Core()) core->Draw(m_composeDC, x, y);
}

bool CTransparentButton::DrawImageCentred(const CGdiPlusBitmap& image, const RECT& item) {
  SIZE size{};
  if (!ImageSize(image, size)) return false;
  // In an item 100 wide, an image of 40 starts at 30; one of 120 would start at -10, so it starts
  // at 0 and loses its right end.
  const int x = std::max<int>(0, (item.right - item.left - size.cx) / 2);
  const int y = std::max<int>(0, (item.bottom - item.top - size.cy) / 2);
  DrawImage(image, x, y);
  return true;
}

CString CTransparentButton::TextToDraw(LRESULT uiState) const {
  CString text;
  GetWindowText(text);
  return TextForUiState(text, uiState);
}

void CTransparentButton::DrawComposedText(LPCWSTR text, RECT& rect, UINT format, COLORREF colour) {
  const HGDIOBJ oldBrush = ::SelectObject(m_composeDC, ::GetStockObject(NULL_BRUSH));
  const HGDIOBJ oldFont = ::SelectObject(m_composeDC, m_font);
  ::SetBkMode(m_composeDC, TRANSPARENT);
  ::SetTextColor(m_composeDC, colour);
  ::DrawTextW(m_composeDC, text, -1, &rect, format);
  ::SelectObject(m_composeDC, oldFont);
  ::SelectObject(m_composeDC, oldBrush);
}

COLORREF CTransparentButton::TextColour() const {
  return IsWindowEnabled() ? m_textColour : m_disabledTextColour;
}

// TRUE tells Windows the background is done: the composed picture already contains the parent's
// pixels, and an erase before it would flicker.
BOOL CTransparentButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CTransparentButton::OnSize(UINT, int width, int height) {
  if (m_sizeTrace != nullptr) TRACE(m_sizeTrace);
  // The bitmaps have the button's exact size, so each size change replaces both.
  Resize(this, width, height);
  Default();
}

bool CTransparentButton::CursorInside() const {
  const DWORD position = ::GetMessagePos();
  // The position packs two signed 16-bit screen coordinates. The macros keep the sign, so 0xFFF6
  // is read as -10, a point on a monitor left of the primary one.
  POINT point{GET_X_LPARAM(static_cast<LPARAM>(position)), GET_Y_LPARAM(static_cast<LPARAM>(position))};
  ScreenToClient(&point);
  CRect client;
  GetClientRect(&client);
  return ::PtInRect(&client, point) != FALSE;
}

void CTransparentButton::OnMouseMove(UINT, CPoint) {
  if (hoverTracking) {
    // Only a change of state repaints; further moves inside the button cost nothing.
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
    // Ticks of other timers, and a late one that arrives after hoverTimer was cleared, go to the
    // default handling.
    Default();
    return;
  }
  // The cursor may have left over another window, which sends this one no mouse move.
  if (const bool inside = CursorInside(); inside != hovering) {
    hovering = inside;
    StopHoverTimer();
    Invalidate(TRUE);
  } else if (!hovering) {
    // A move while the mouse is captured can clear `hovering` and still start the timer; the next
    // tick outside ends it here.
    StopHoverTimer();
  }
}

void CTransparentButton::OnDestroy() {
  ReleaseObjects();
  // The window handle is still valid during WM_DESTROY, so the timer can be killed here.
  StopHoverTimer();
  Default();
}

void CTransparentButton::StopHoverTimer() {
  if (hoverTimer != 0 && m_hWnd != nullptr) KillTimer(hoverTimer);
  // Cleared even without a window, so the id never outlives its timer.
  hoverTimer = 0;
}
