/*
 * Resizes a dialog and its controls by repeating the dialog-unit calculation with a font made for
 * another resolution. Relayout reads the template, makes and sets the font, measures its base
 * units, and then sizes the dialog and each matched item from the template's units. The old font,
 * the made font, the window and the layout are kept together until Restore puts the old font back,
 * which also happens before another Relayout and on destruction. The made font belongs to this
 * object, so the dialog must not go on using it afterwards.
 */
#include "speaker/panel/DialogFontScaler.h"

#include <span>

#include "win/resources.h"

namespace {

platform::DialogFont FontOf(const platform::DialogLayout& layout) {
  if (layout.font && (layout.style & DS_SETFONT) != 0) {
    platform::DialogFont font = *layout.font;
    // The size is read as signed, so a stored -9 counts as 9.
    font.pointSize = static_cast<WORD>(std::abs(static_cast<SHORT>(font.pointSize)));
    return font;
  }
  return platform::DialogFont{8, FW_NORMAL, 0, 0, u"Tahoma"};
}

BYTE CharSetFor(HFONT current) {
  // The character set comes from the font in use; the message font is asked only when there is
  // none.
  LOGFONTW logFont{};
  if (current != nullptr && GetObjectW(current, sizeof(logFont), &logFont) != 0) return logFont.lfCharSet;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (current == nullptr && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    return metrics.lfMessageFont.lfCharSet;
  return DEFAULT_CHARSET;
}

// Adding 0.5 rounds positive values to the nearest pixel: 50 units at a base of 7 and a factor of
// 0.25 are 87.5, which becomes 88.
int Scale(double units, double base, double factor) { return static_cast<int>(units * base * factor + 0.5); }

}  // namespace

DialogFontScaler::~DialogFontScaler() { Restore(); }

std::optional<platform::DialogLayout> DialogFontScaler::ReadTemplate() const {
  HRSRC resource = FindResourceW(m_hInstance, MAKEINTRESOURCEW(m_nTemplateId), RT_DIALOG);
  if (resource == nullptr) return std::nullopt;
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(m_hInstance, resource)));
  if (data == nullptr) return std::nullopt;
  return platform::ReadDialogLayout(std::span<const BYTE>(data, SizeofResource(m_hInstance, resource)));
}

template <class Visit>
void DialogFontScaler::ForEachItemWindow(const Visit& visit) const {
  HWND from = GetWindow(m_hWnd, GW_CHILD);
  for (const platform::DialogItemLayout& item : m_layout->items) {
    HWND child = from;
    while (child != nullptr && static_cast<DWORD>(GetDlgCtrlID(child)) != item.id) child = GetWindow(child, GW_HWNDNEXT);
    if (child == nullptr) return;
    visit(item, child);
    // Resuming after the match lets several items with the same id get successive windows. It also
    // means that the children must keep the template's order.
    from = GetWindow(child, GW_HWNDNEXT);
  }
}

void DialogFontScaler::Relayout(HWND dialog, double base, HINSTANCE instance) {
  // This has to come before the members below are replaced, since Restore walks the items of the
  // old layout.
  if (m_hWnd != nullptr) Restore();
  m_nTemplateId = kTemplateId;
  m_hInstance = instance;
  m_layout = ReadTemplate();
  if (!m_layout || dialog == nullptr) {
    // m_hWnd is still null here, so a later Restore does nothing.
    m_layout.reset();
    return;
  }
  m_hWnd = dialog;

  const platform::DialogFont font = FontOf(*m_layout);
  // Read before WM_SETFONT replaces it; both Restore and the choice of character set need it.
  m_hOldFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  // At a base of 96, 8 points are 10.67 pixels, which rounds to a height of -11.
  m_hFont = CreateFontW(-static_cast<int>(base * font.pointSize / 72.0 + 0.5), 0, 0, 0, font.weight, font.italic, 0, 0,
                        CharSetFor(m_hOldFont), 0, 0, 0, 0, font.typeface.c_str());
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);

  HDC dc = GetDC(dialog);
  HGDIOBJ previous = SelectObject(dc, m_hFont);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &extent);
  SelectObject(dc, previous);
  ReleaseDC(dialog, dc);
  m_nBaseY = metrics.tmHeight;
  // The average width of the 52 letters, rounded: an extent of 338 gives 338 / 26 = 13, then (13 +
  // 1) / 2 = 7.
  m_nBaseX = (extent.cx / 26 + 1) / 2;

  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height.
  RECT frame{origin.x, origin.y, origin.x + Scale(m_layout->cx, m_nBaseX, 0.25),
             origin.y + Scale(m_layout->cy, m_nBaseY, 0.125)};
  // Until here the rectangle is only the client area; this adds the borders, caption and menu bar.
  AdjustWindowRectEx(&frame, m_layout->style, m_layout->hasMenu, m_layout->exStyle);
  MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);

  ForEachItemWindow([&](const platform::DialogItemLayout& item, HWND child) {
    MoveWindow(child, Scale(item.x, m_nBaseX, 0.25), Scale(item.y, m_nBaseY, 0.125), Scale(item.cx, m_nBaseX, 0.25),
               Scale(item.cy, m_nBaseY, 0.125), TRUE);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  });
}

void DialogFontScaler::Restore() {
  if (m_hWnd == nullptr) return;
  // When the dialog is already destroyed, only the made font is left to clean up.
  if (IsWindow(m_hWnd)) {
    SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hOldFont), TRUE);
    ForEachItemWindow([&](const platform::DialogItemLayout&, HWND child) {
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_hOldFont), TRUE);
    });
  }
  // Deleted only after the windows have been given the old font, because they keep using the
  // handle they were sent.
  DeleteObject(m_hFont);
  m_hFont = nullptr;
  m_hOldFont = nullptr;
  m_hWnd = nullptr;
  m_layout.reset();
}
