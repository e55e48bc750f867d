// One window as the machine keeps it. Every field is guarded by the window manager's lock; code
// outside the manager reaches a window only through its HWND.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/WindowClasses.h"
#include "win/user.h"

namespace platform {

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const WindowClass> windowClass;
  DWORD threadId = 0;  // 0 for the desktop, which no thread owns
  DWORD processId = 0;
  HWND parent = nullptr;  // the desktop for top-level windows; null only for the desktop
  HWND owner = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
  std::u16string text;
  RECT rect{};  // in the parent's client coordinates (screen coordinates for top-level windows)
  std::vector<BYTE> extraBytes;
  std::vector<HWND> children;  // top of the Z order first

  // Painting: the bounding box of what needs painting, in client coordinates.
  bool needsPaint = false;
  RECT updateRect{};
  bool updateErase = false;

  // Layered windows (SetLayeredWindowAttributes).
  COLORREF layeredKey = 0;
  BYTE layeredAlpha = 255;
  DWORD layeredFlags = 0;

  // WM_SETICON's icons, kept by the default handling.
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;

  // SetWindowRgn: the part of the window that shows and takes the mouse, as rectangles in window
  // coordinates (from its top-left corner); without a shape, the whole window.
  std::optional<std::vector<RECT>> shape;

  bool destroying = false;

  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  bool IsChild() const { return (style & WS_CHILD) != 0; }
};

// Copies text into a caller's buffer of `capacity` characters (at least 1), cut to fit with its
// terminator; returns the characters copied.
inline int CopyCut(const std::u16string& text, LPWSTR buffer, std::size_t capacity) {
  const std::size_t count = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = 0;
  return static_cast<int>(count);
}

// WM_SIZE's wParam for a window of this style, and its lParam for a client rectangle.
inline WPARAM SizeKind(DWORD style) {
  if ((style & WS_MINIMIZE) != 0) return SIZE_MINIMIZED;
  if ((style & WS_MAXIMIZE) != 0) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}
inline LPARAM SizeParam(const RECT& client) {
  return MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top));
}
// WM_MOVE's lParam for the client area's origin.
inline LPARAM MoveParam(POINT origin) { return MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)); }

}  // namespace platform
