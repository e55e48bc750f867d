/*
 * Paints a page background in up to two parts: the bitmap from the top, then a colour over what
 * remains below it. High contrast can replace the whole with the button face colour, or just the
 * fill colour. The result is 0 only when there is no device context.
 */
#include "registration/kit/PageBackground.h"

#include <algorithm>

#include "registration/kit/AccessibilitySettings.h"
#include "win/user.h"

namespace {

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

// The bitmap at the top left of rect; returns the height it covers.
LONG DrawBitmap(HDC dc, HBITMAP bitmap, DWORD flags, const RECT& rect) {
  BITMAP info{};
  // An unreadable bitmap covers no height, so the caller's colour fill starts at the top.
  if (::GetObjectW(bitmap, sizeof(info), &info) == 0) return 0;
  RECT size{0, 0, info.bmWidth, info.bmHeight};
  // Stretching takes the size of rect; otherwise the bitmap's own size is scaled for the DPI.
  if ((flags & PageBackground::kStretch) != 0)
    size = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  else
    ScaleRectForDpi(size);
  HDC source = ::CreateCompatibleDC(dc);
  // The previous object is kept to be selected back before the DC is deleted, which releases the
  // caller's bitmap from it.
  HGDIOBJ previous = ::SelectObject(source, bitmap);
  ::StretchBlt(dc, rect.left, rect.top, size.right - size.left, size.bottom - size.top, source, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
  ::SelectObject(source, previous);
  ::DeleteDC(source);
  return size.bottom - size.top;
}

}  // namespace

int DrawPageBackground(HDC dc, HBITMAP bitmap, DWORD flags, const COLORREF* colour, const RECT& rect) {
  if (dc == nullptr) return 0;
  const bool contrast = AccessibilitySettings::Get().HighContrastApplies();
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  if ((flags & PageBackground::kContrastFace) != 0 && contrast) {
    Fill(dc, rect, face);
    return 1;
  }
  RECT below = rect;
  // In a rect from 0 to 100, a bitmap 60 high leaves 60 to 100 for the colour; one 150 high is
  // clamped to 100 and leaves nothing to fill.
  if (bitmap != nullptr) below.top = std::min(rect.bottom, rect.top + DrawBitmap(dc, bitmap, flags, rect));
  if (colour != nullptr && below.top < below.bottom) Fill(dc, below, contrast ? face : *colour);
  return 1;
}
