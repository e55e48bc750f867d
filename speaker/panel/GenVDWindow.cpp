/*
 * Drives a display window through its fade, its hold time, its painting and its font. FadeIn
 * starts the fade and the hold timer together; when the hold timer fires, OnTimer calls FadeOut,
 * while ticks carrying fadeTimerId go to FadeStep. Paint builds the whole picture in a memory DC,
 * background first, then PaintContent, then the overlay, and flushes it once. The one font is
 * shared by measuring and painting, and MakeFont replaces it each time FitText tries another size.
 */
#include "speaker/panel/GenVDWindow.h"

#include "afx/CWinApp.h"
#include "speaker/device/CvTrace.h"
#include "speaker/panel/CMemDC.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/SkinArt.h"
#include "win/gdi.h"

BEGIN_MESSAGE_MAP(GenVDWindow, FadeOutWindow)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

void BlendArtInto(CDC& dc, HDC source, const PngBitmap& art, const CRect& into) {
  // Art that did not load and targets without area are skipped, so callers can pass computed
  // widths of zero or less.
  if (art.bitmap == nullptr || into.Width() <= 0 || into.Height() <= 0) return;
  const HGDIOBJ old = ::SelectObject(source, art.bitmap);
  ::AlphaBlend(dc, into.left, into.top, into.Width(), into.Height(), source, 0, 0, art.width, art.height,
               g_blendFunction);
  ::SelectObject(source, old);
}

}  // namespace

void DrawArt(CDC& dc, const PngBitmap& art, const CRect& into) {
  const HDC source = ::CreateCompatibleDC(dc);
  BlendArtInto(dc, source, art, into);
  ::DeleteDC(source);
}

int WidthAtHeight(const PngBitmap& art, int height) {
  // An image without height (missing or undecodable) takes no room.
  if (art.bitmap == nullptr || art.height <= 0) return 0;
  // Multiplying first keeps the ratio in whole numbers: 300 by 200 art at height 135 gives 40500 /
  // 200 = 202, whereas 300 / 200 would be cut to 1 and give 135.
  return height * art.width / art.height;
}

void PaintThreeSlices(CDC& dc, const CRect& area, const PngBitmap& left, const PngBitmap& middle,
                      const PngBitmap& right) {
  const int width = area.Width(), height = area.Height();
  const HDC source = ::CreateCompatibleDC(dc);
  // Positions count from 0 and not from the corner of `area`, so `area` has to be a client
  // rectangle.
  const auto slice = [&](const PngBitmap& art, int x, int w) {
    BlendArtInto(dc, source, art, CRect(x, 0, x + w, height));
  };
  slice(left, 0, left.width);
  int tile = middle.width;
  int x = left.width;
  const int limit = width - right.width;
  // A middle slice without width would never reach the limit.
  if (middle.bitmap != nullptr && tile > 0 && x + tile <= limit) {
    // With left and right 10 wide, a tile of 30 and a width of 100, the limit is 90: tiles go to
    // 10 and 40, then x is 70 and the last tile is cut to 20. If the middle fits exactly once, the
    // last tile is 0 wide and BlendArtInto skips it.
    bool last = false;
    do {
      slice(middle, x, tile);
      if (last) break;
      x += tile;
      if (x + tile >= limit) {
        tile = limit - x;
        last = true;
      }
    } while (x + tile <= limit);
  }
  slice(right, width - right.width, right.width);
  ::DeleteDC(source);
}

GenVDWindow::GenVDWindow() {
  LoadSkinArt(backLeft, u"\\Art\\VD-BigLeft.png");
  LoadSkinArt(backMid, u"\\Art\\VD-BigMid.png");
  LoadSkinArt(backRight, u"\\Art\\VD-BigRight.png");
  LoadSkinArt(overLeft, u"\\Art\\VD-BigLeftH.png");
  LoadSkinArt(overMid, u"\\Art\\VD-BigMidH.png");
  LoadSkinArt(overRight, u"\\Art\\VD-BigRightH.png");
  MakeFont(kStartTenths);
}

void GenVDWindow::MakeFont(int tenths) {
  // A CFont holds one handle, so the old font has to go before another is created in the same
  // object.
  font.DeleteObject();
  // The face name depends on g_nLangIndex, so the language has to be chosen before a window is
  // constructed.
  const BOOL made = font.CreatePointFont(tenths, LoadLangString(IDS_PANEL_FONT_FACE, AfxGetResourceHandle()));
  CV_ASSERT(made);
  fontTenths_ = tenths;
}

void GenVDWindow::FadeIn() {
  StartFadeIn();
  active = true;
  // Setting a timer id that is already running restarts it, so another FadeIn begins a full hold
  // again.
  SetTimer(kHoldTimer, kHoldPeriod, nullptr);
}

void GenVDWindow::FadeOut() {
  // A hidden window has nothing to fade, but its flags are cleared all the same.
  if (fadeState != kHidden) StartFadeOut();
  pinned = false;
  active = false;
}

void GenVDWindow::RestartHold() {
  KillTimer(kHoldTimer);
  SetTimer(kHoldTimer, kHoldPeriod, nullptr);
}

void GenVDWindow::ResetToHidden() {
  fadeState = kHidden;
  alpha = 0;
  active = false;
  pinned = false;
}

void GenVDWindow::OnFadeOutDone() {
  active = false;
  pinned = false;
  fadeState = kHidden;
}

void GenVDWindow::OnFadeInDone() {
  active = true;
  fadeState = kShown;
}

void GenVDWindow::OnDisplayEvent(UINT) {}

void GenVDWindow::PaintContent(CDC&) {}

void GenVDWindow::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == static_cast<UINT_PTR>(fadeTimerId)) {
    FadeStep();
  } else if (nIDEvent == kHoldTimer) {
    // Windows timers repeat until killed; without this the fade out would be started again every 5
    // seconds.
    KillTimer(kHoldTimer);
    FadeOut();
  }
}

void GenVDWindow::OnPaint() { Paint(); }

// Paint covers the client area itself, so the erase is reported as done to avoid flicker.
BOOL GenVDWindow::OnEraseBkgnd(CDC*) { return TRUE; }

void GenVDWindow::Paint() {
  CPaintDC paint(this);
  CMemDC picture(&paint);
  picture.copyMode = true;
  picture.noFlushOnDestroy = true;
  CRect client;
  GetClientRect(&client);
  PaintThreeSlices(picture, client, backLeft, backMid, backRight);
  CFont* oldFont = picture.SelectObject(&font);
  picture.SetTextColor(kTextColour);
  picture.SetBkMode(TRANSPARENT);
  PaintContent(picture);
  // The font has to leave the DC before a later MakeFont deletes it.
  picture.SelectObject(oldFont);
  PaintOverlay(&picture);
  picture.Flush();
}

void GenVDWindow::PaintOverlay(CDC* dc) {
  if (dc == nullptr) return;
  CRect client;
  GetClientRect(&client);
  PaintThreeSlices(*dc, client, overLeft, overMid, overRight);
}

CSize GenVDWindow::MeasureText(const CString& measured) {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&font);
  const CSize extent = dc.GetTextExtent(measured);
  dc.SelectObject(old);
  return extent;
}

void GenVDWindow::FitText(const CString* fitted, const CRect* box) {
  const CString& measured = fitted != nullptr ? *fitted : text;
  CRect area;
  if (box != nullptr)
    area = *box;
  else
    GetClientRect(&area);
  // Each fit starts again from the largest size, so a shorter text can grow back. At 15 tenths one
  // more step to 10 is allowed, at 10 none, which makes 94 steps at the most.
  int tenths = kStartTenths;
  MakeFont(tenths);
  CSize extent = MeasureText(measured);
  // Both rules stop at the smallest size: a box lower than any font must not hold the panel up.
  while ((extent.cy > area.Height() || extent.cx > area.Width()) && tenths - 5 >= kSmallestTenths) {
    tenths -= 5;
    MakeFont(tenths);
    extent = MeasureText(measured);
  }
}

CString GenVDWindow::LangText(UINT id) { return LoadLangString(id, AfxGetResourceHandle()); }

void GenVDWindow::OnLButtonDown(UINT, CPoint) {
  if (owner != nullptr) owner->HideDisplayWindows();
}
