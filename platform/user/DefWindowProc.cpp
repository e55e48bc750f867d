// What a window does with a message its procedure leaves to the system.
#include <algorithm>

#include "platform/user/DefaultPainting.h"
#include "platform/user/Messaging.h"
#include "platform/user/WindowManager.h"
#include "win/kernel.h"

using platform::WindowManager;

namespace {

// Null when no painter is set and no factory supplies one, so callers check it.
platform::DefaultPainter* Painter() { return platform::Machine::Current().Get<platform::DefaultPainting>().Get(); }

void SetText(HWND hwnd, LPCWSTR text) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  // Null text clears the title, and an unknown window is passed over.
  if (auto window = manager.Find(locked, hwnd)) window->text = text != nullptr ? text : u"";
}

LRESULT CopyText(HWND hwnd, WPARAM capacity, LPWSTR buffer) {
  if (buffer == nullptr || capacity == 0) return 0;
  int count = 0;
  WindowManager::Current().WithWindow(hwnd, [&](platform::Window& window) {
    count = platform::CopyCut(window.text, buffer, capacity);
  });
  return count;
}

// WM_MOVE and WM_SIZE after a change of place or size, as the default handling of
// WM_WINDOWPOSCHANGED gives them.
void ReportPlacement(HWND hwnd, const WINDOWPOS* pos) {
  if (pos == nullptr) return;
  auto& manager = WindowManager::Current();
  POINT origin{};
  RECT client{};
  DWORD style = 0;
  {
    // Geometry and style are copied under the lock, which is released before the messages go out.
    const auto locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window) return;
    origin = manager.ClientOriginInParent(locked, *window);
    client = manager.ClientRect(locked, *window);
    style = window->style;
  }
  // The flags say what did not change: SWP_NOMOVE alone gives WM_SIZE alone, and both flags give
  // neither message.
  if ((pos->flags & SWP_NOMOVE) == 0)
    platform::Notify(hwnd, WM_MOVE, 0, platform::MoveParam(origin));
  if ((pos->flags & SWP_NOSIZE) == 0) platform::Notify(hwnd, WM_SIZE, platform::SizeKind(style), platform::SizeParam(client));
}

}  // namespace

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // lpszName may carry a small integer id in place of a pointer, which must not be read as
      // text.
      if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
        SetText(hWnd, create->lpszName);
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SETTEXT:
      SetText(hWnd, reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case WM_GETTEXT:
      return CopyText(hWnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: {
      auto& manager = WindowManager::Current();
      const auto locked = manager.Lock();
      auto window = manager.Find(locked, hWnd);
      return window ? static_cast<LRESULT>(window->text.size()) : 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
      // The old handle is read before any change, so WM_SETICON returns what it replaced and
      // WM_GETICON what is there. Any wParam but ICON_BIG picks the small icon.
      HICON previous = nullptr;
      WindowManager::Current().WithWindow(hWnd, [&](platform::Window& window) {
        HICON& icon = wParam == ICON_BIG ? window.bigIcon : window.smallIcon;
        previous = icon;
        if (Msg == WM_SETICON) icon = reinterpret_cast<HICON>(lParam);
      });
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_PAINT:
      // Without a painter the window must still be validated, or WM_PAINT would keep coming for
      // the same area.
      if (auto* painter = Painter())
        painter->PaintEmpty(hWnd);
      else
        ValidateRect(hWnd, nullptr);
      return 0;
    case WM_NCPAINT:
      if (auto* painter = Painter()) painter->PaintFrame(hWnd);
      return 0;
    case WM_ERASEBKGND: {
      // Nonzero tells the sender the background is erased. Without a painter nothing is drawn, and
      // the class brush alone decides the answer.
      if (auto* painter = Painter()) return painter->EraseBackground(hWnd, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
      auto& manager = WindowManager::Current();
      const auto locked = manager.Lock();
      auto window = manager.Find(locked, hWnd);
      return window && window->windowClass->background != nullptr ? 1 : 0;
    }
    case WM_ACTIVATE:
      // The high word is nonzero for a minimized window, which gets no focus here: 0x00010001
      // (WA_ACTIVE, minimized) is passed over, while 0x00000001 takes it.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hWnd);
      return 0;
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      // A procedure that keeps WM_WINDOWPOSCHANGED to itself gets no WM_MOVE or WM_SIZE from here.
      ReportPlacement(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_SETCURSOR: {
      // A child lets its parent decide first.
      const HWND parent = GetParent(hWnd);
      // A child parent that also ends up here asks its own parent in turn, so an outer window can
      // settle the cursor first by returning TRUE.
      if ((GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) != 0 && parent != nullptr &&
          platform::CallProcedure(parent, WM_SETCURSOR, wParam, lParam) != FALSE)
        return TRUE;
      // Over the client area the class cursor of the window under the cursor, when it has one.
      if (LOWORD(lParam) != HTCLIENT) return FALSE;
      HCURSOR cursor = nullptr;
      // wParam names the window under the cursor, which differs from hWnd once the message has
      // climbed to a parent.
      WindowManager::Current().WithWindow(reinterpret_cast<HWND>(wParam), [&](platform::Window& window) {
        if (window.windowClass) cursor = window.windowClass->cursor;
      });
      if (cursor == nullptr) return FALSE;
      SetCursor(cursor);
      return TRUE;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // A null procedure yields 0 in place of a call.
  if (lpPrevWndFunc == nullptr) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
