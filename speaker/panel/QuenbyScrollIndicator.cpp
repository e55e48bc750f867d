/*
 * Turns mouse positions along the row into levels. A press starts a drag, and the press, the moves
 * and the release all go through TrackTo, which stores the level before it sends the message,
 * because the receiver reads pos while handling it. Enabling and disabling swap the art and do
 * nothing when the state is already right.
 */
#include "speaker/panel/QuenbyScrollIndicator.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(QuenbyScrollIndicator, QuenbyLevelIndicator)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_UPDATEUISTATE()
END_MESSAGE_MAP()

void QuenbyScrollIndicator::EnableIndicator() {
  if (!disabled) return;
  LoadArt(false);
  Invalidate(TRUE);
  disabled = false;
}

void QuenbyScrollIndicator::DisableIndicator() {
  if (disabled) return;
  LoadArt(true);
  Invalidate(TRUE);
  disabled = true;
}

void QuenbyScrollIndicator::TrackTo(CPoint point) {
  // Single precision as the level always was, but limited before it becomes 16-bit: a point far
  // outside the row must not wrap around.
  const int width = trackRect.Width();
  float level = 0.0f;
  // With a track 200 wide and maxPos 100, a point 50 from the left gives 25; fractions are cut off
  // below.
  if (width > 0)
    level = static_cast<float>(static_cast<double>(point.x - trackRect.left) / width) * static_cast<float>(maxPos);
  level = std::clamp(level, 0.0f, static_cast<float>(std::max<std::int16_t>(maxPos, 0)));
  Invalidate(TRUE);
  SetPos(static_cast<std::int16_t>(level));
  ::SendMessageW(notifyWindow, kLevelIndicatorChanged, static_cast<WPARAM>(reportId), reportId);
}

void QuenbyScrollIndicator::OnLButtonDown(UINT, CPoint point) {
  if (disabled) return;
  dragging = true;
  // Capture keeps the moves and the release coming when the pointer leaves the row.
  SetCapture();
  TrackTo(point);
  Default();
}

void QuenbyScrollIndicator::OnMouseMove(UINT, CPoint point) {
  if (disabled || !dragging) return;
  TrackTo(point);
  Default();
}

void QuenbyScrollIndicator::OnLButtonUp(UINT, CPoint point) {
  if (disabled) return;
  ::ReleaseCapture();
  TrackTo(point);
  Default();
  dragging = false;
}

void QuenbyScrollIndicator::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonUp(nFlags, point); }

void QuenbyScrollIndicator::OnUpdateUIState(UINT, UINT) {}
