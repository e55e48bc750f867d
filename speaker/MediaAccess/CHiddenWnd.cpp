/*
 * Registers a class when needed and makes one window of it; m_hWnd then decides that a repeated
 * create returns that window unchanged.
 */
#include "speaker/MediaAccess/CHiddenWnd.h"

#include "afx/CWinApp.h"

HWND CHiddenWnd::CreateHidden(LPCWSTR className, LPCWSTR windowName) {
  if (m_hWnd != nullptr) return m_hWnd;
  if (className == nullptr) className = u"TesskarHiddenWndClass";
  if (windowName == nullptr) windowName = u"";
  const HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSEXW existing{};
  // Registering a name twice fails in Windows, so a class found under this name is used as it
  // stands.
  if (!GetClassInfoExW(instance, className, &existing)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    if (RegisterClassW(&wc) == 0) return nullptr;
  }
  if (!CreateEx(WS_EX_TOOLWINDOW, className, windowName, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr))
    return nullptr;
  return m_hWnd;
}

LRESULT CHiddenWnd::CloseHidden() {
  if (m_hWnd == nullptr) return 0;
  return SendMessage(WM_CLOSE, 0, 0);
}
