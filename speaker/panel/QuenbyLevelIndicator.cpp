/*
 * Divides the level by the units of one segment: the quotient gives the full segments and the
 * remainder picks the art of the next one. Setup fixes this scale and the window's size, while
 * SetPos only stores the level and invalidates, so the drawing comes later through OnPaint or the
 * owner's call to Paint. The bitmap that segments are blended onto is created in the first
 * background erase, and CaptureBackground does nothing before that.
 */
#include "speaker/panel/QuenbyLevelIndicator.h"

#include <algorithm>

#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/SkinArt.h"
#include "win/gdi.h"

BEGIN_MESSAGE_MAP(QuenbyLevelIndicator, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

QuenbyLevelIndicator::QuenbyLevelIndicator() { LoadArt(false); }

QuenbyLevelIndicator::~QuenbyLevelIndicator() {
  // Every use of the bitmap selects the DC's former object back, because GDI does not delete a
  // bitmap still selected into a DC.
  if (background != nullptr) ::DeleteObject(background);
}

void QuenbyLevelIndicator::LoadArt(bool disabledLook) {
  if (disabledLook) {
    // With the same picture in all four images, Paint needs no disabled case, and the row shows no
    // level.
    for (PngBitmap* image : {&segOn, &segOff, &segLow, &segMed}) LoadSkinArt(*image, u"\\Art\\indicatorDisabled.png");
    return;
  }
  LoadSkinArt(segOn, u"\\Art\\indicatorOn.png");
  LoadSkinArt(segOff, u"\\Art\\indicatorOff.png");
  LoadSkinArt(segLow, u"\\Art\\indicatorLow.png");
  LoadSkinArt(segMed, u"\\Art\\indicatorMed.png");
}

void QuenbyLevelIndicator::Setup(std::int16_t range, HWND notify, std::int32_t id) {
  // Whole division: a range of 100 gives 14 units, so level 98 already fills the row. A range
  // below 7 would give 0, hence the minimum of 1.
  unitsPerSegment = static_cast<std::int16_t>(range / kSegments);
  if (unitsPerSegment < 1) unitsPerSegment = 1;
  maxPos = range;
  notifyWindow = notify;
  reportId = id;
  CRect client;
  GetClientRect(&client);
  client.right = client.left + RowWidth();
  ClientToScreen(&client);
  ::MapWindowPoints(nullptr, notifyWindow, reinterpret_cast<LPPOINT>(&client), 2);
  SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(), SWP_SHOWWINDOW);
  // Read after the resize, so that the track is as wide as the row.
  GetClientRect(&trackRect);
}

CRect QuenbyLevelIndicator::SegmentRect(int index) const {
  CRect client;
  GetClientRect(&client);
  if (index < 0) return client;
  const int left = client.left + (segOn.width + kSegmentGap) * index;
  return CRect(left, client.top, left + segOn.width, client.top + segOn.height);
}

void QuenbyLevelIndicator::SetPos(int level) {
  level = std::clamp(level, 0, static_cast<int>(std::max<std::int16_t>(maxPos, 0)));
  const CRect old = SegmentRect(pos / Units());
  pos = static_cast<std::int16_t>(level);
  CRect now = SegmentRect(pos / Units());
  // Widened to take in the segments between the old and new level: with 14 units, going from 10 to
  // 60 changes segments 0 to 4.
  now.left = std::min(old.left, now.left);
  now.right = std::max(old.right, now.right);
  InvalidateRect(&old, TRUE);
  InvalidateRect(&now, TRUE);
}

void QuenbyLevelIndicator::DrawSegment(const PngBitmap& image, CDC& dc, int index) {
  CRect r = SegmentRect(index);
  // The DC is then the parent's, so the rectangle must be in the parent's client coordinates.
  if (!ownWindow) ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&r), 2);
  // The background goes down first; blending over an earlier segment would build up its
  // translucent pixels.
  if (backgroundDC.GetSafeHdc() != nullptr && background != nullptr) {
    const HGDIOBJ old = ::SelectObject(backgroundDC, background);
    dc.BitBlt(r.left, r.top, segOn.width, segOn.height, &backgroundDC, 0, 0, SRCCOPY);
    ::SelectObject(backgroundDC, old);
  }
  if (image.bitmap == nullptr) return;
  const HDC source = ::CreateCompatibleDC(dc);
  const HGDIOBJ old = ::SelectObject(source, image.bitmap);
  ::AlphaBlend(dc, r.left, r.top, image.width, image.height, source, 0, 0, image.width, image.height, g_blendFunction);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

void QuenbyLevelIndicator::Paint(CDC* dc) {
  if (dc == nullptr) {
    CPaintDC own(this);
    Paint(&own);
    return;
  }
  const std::int16_t full = static_cast<std::int16_t>(pos / Units());
  const std::int16_t rest = static_cast<std::int16_t>(pos % Units());
  if (markerMode) {
    // With 14 units, level 30 (2 full, rest 2) marks index 1 and level 32 (rest 4) index 2. The
    // clamp keeps level 0 on the first segment.
    const int marker = std::clamp(full + (rest > 3 ? 1 : 0) - 1, 0, kSegments - 1);
    for (int i = 0; i < kSegments; ++i) DrawSegment(i == marker ? segOn : segOff, *dc, i);
    return;
  }
  // With 14 units, level 30 lights two segments and draws the third with segLow; from level 34
  // (rest 6) it takes segMed. The cap matters for small ranges: a range of 13 counts 1 unit a
  // segment, so full can reach 13.
  const int lit = std::min<int>(full, kSegments);
  for (int i = 0; i < kSegments; ++i) {
    const PngBitmap* image = &segOff;
    if (i < lit)
      image = &segOn;
    else if (i == full)
      image = rest < 2 ? &segOff : rest < 6 ? &segLow : &segMed;
    DrawSegment(*image, *dc, i);
  }
}

void QuenbyLevelIndicator::CaptureBackground(CDC* ownerDC) {
  if (ownerDC == nullptr || backgroundDC.GetSafeHdc() == nullptr || background == nullptr) return;
  CRect r;
  GetClientRect(&r);
  ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&r), 2);
  const HGDIOBJ old = ::SelectObject(backgroundDC, background);
  backgroundDC.BitBlt(0, 0, r.Width(), r.Height(), ownerDC, r.left, r.top, SRCCOPY);
  ::SelectObject(backgroundDC, old);
}

BOOL QuenbyLevelIndicator::OnEraseBkgnd(CDC*) {
  const HWND parent = ::GetParent(m_hWnd);
  if (backgroundDC.GetSafeHdc() == nullptr && parent != nullptr) {
    CRect r;
    GetClientRect(&r);
    ::MapWindowPoints(m_hWnd, parent, reinterpret_cast<LPPOINT>(&r), 2);
    // The bitmap is made from the parent's DC, since one made from a fresh memory DC would be
    // monochrome.
    CClientDC parentDC(CWnd::FromHandle(parent));
    backgroundDC.CreateCompatibleDC(&parentDC);
    background = ::CreateCompatibleBitmap(parentDC, r.Width(), r.Height());
  }
  return TRUE;
}

void QuenbyLevelIndicator::OnPaint() {
  // Constructed even when the owner does the drawing: it validates the update region, without
  // which WM_PAINT would keep coming.
  CPaintDC dc(this);
  if (ownWindow) Paint(&dc);
}
