/*
 * Small helpers with which controls create, repaint and colour their windows and set the hand
 * cursor. None of them keeps state of its own.
 */
#include "registration/kit/ControlWindow.h"

#include <string>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/HgWind.h"
#include "win/gdi.h"
#include "win/user.h"

bool CreateControlWindow(CWnd& window, LPCWSTR className, std::u16string_view text, DWORD style, DWORD exStyle,
                         const RECT& rect, HgWind& parent, LONG controlId) {
  CWnd* parentWindow = parent.GetWindow();
  if (parentWindow == nullptr || parentWindow->m_hWnd == nullptr) return false;
  // A string_view need not end in a NUL, which the window call relies on, so the text is copied
  // first.
  const std::u16string owned(text);
  return window.CreateEx(exStyle, className, owned.c_str(), style, rect, parentWindow, static_cast<UINT>(controlId)) !=
         FALSE;
}

void RedrawNow(CWnd& window) {
  if (window.m_hWnd != nullptr) window.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

bool SetHandCursorFor(DWORD flags) {
  if ((flags & ClickAreaFlag::kHandCursor) == 0) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
  return true;
}

HgColour KitTextColour(const HgColour& designed) {
  if (!AccessibilitySettings::Get().HighContrastApplies()) return designed;
  const COLORREF system = ::GetSysColor(COLOR_WINDOWTEXT);
  // A COLORREF packs red in its lowest byte, so 0x000000FF comes apart as red 255, green 0, blue
  // 0.
  return HgColour{GetRValue(system), GetGValue(system), GetBValue(system)};
}
