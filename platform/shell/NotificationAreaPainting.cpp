// The notification area on the screen: each icon in its place on the task-bar strip, and the tip
// of the icon the cursor rests on above every window.
#include <algorithm>

#include "platform/gdi/SystemFonts.h"
#include "platform/gdi/TaskBarPainting.h"
#include "platform/shell/NotificationArea.h"
#include "win/gdi.h"

namespace platform {
namespace {

constexpr int kTipMargin = 3;

// An icon drawn at its place's size over the strip's face, so a larger one is cut to fit.
void PaintIcon(HDC dc, const RECT& place, HICON icon) {
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT all{0, 0, width, height};
  FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
  DrawIcon(memory, 0, 0, icon);
  BitBlt(dc, place.left, place.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void PaintIcons(HDC dc, const RECT&) {
  const NotificationArea& area = NotificationArea::Current();
  for (const NotificationArea::Icon& icon : area.Icons()) {
    const std::optional<RECT> place = area.Place(icon.hwnd, icon.id);
    if (place && icon.icon != nullptr) PaintIcon(dc, *place, icon.icon);
  }
}

// The tip stands above the strip, starting over its icon and kept on the screen.
void PaintTip(HDC dc, const RECT& bar) {
  const NotificationArea& area = NotificationArea::Current();
  const std::optional<NotificationArea::Hovered> hovered = area.ShownTipOf();
  if (!hovered) return;
  const HFONT font = CreateSystemFont(&NONCLIENTMETRICSW::lfStatusFont);
  const HGDIOBJ old = SelectObject(dc, font);
  RECT text{};
  DrawTextW(dc, hovered->tip.c_str(), static_cast<int>(hovered->tip.size()), &text,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const int width = text.right - text.left + 2 * kTipMargin + 2;
  const int height = text.bottom - text.top + 2 * kTipMargin + 2;
  const int left = std::max(0, std::min<int>(hovered->place.left, bar.right - width));
  RECT box{left, bar.top - 2 - height, left + width, bar.top - 2};
  FillRect(dc, &box, GetSysColorBrush(COLOR_INFOTEXT));
  InflateRect(&box, -1, -1);
  FillRect(dc, &box, GetSysColorBrush(COLOR_INFOBK));
  InflateRect(&box, -kTipMargin, -kTipMargin);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  DrawTextW(dc, hovered->tip.c_str(), static_cast<int>(hovered->tip.size()), &box, DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

struct Registration {
  Registration() {
    TaskBarPainting::AddPainter(TaskBarPainting::Layer::Strip, &PaintIcons);
    TaskBarPainting::AddPainter(TaskBarPainting::Layer::Overlay, &PaintTip);
  }
};
const Registration kRegistration;

}  // namespace
}  // namespace platform
