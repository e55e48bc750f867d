// Device contexts of windows and the screen, the paint cycle, and window regions.
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/WindowSurfaces.h"
#include "platform/user/Messaging.h"
#include "platform/user/Painting.h"
#include "platform/user/Screen.h"
#include "win/errors.h"
#include "win/kernel.h"

using platform::WindowManager;

namespace {

// A null DC, as WindowDc returns for an unknown window, becomes a null handle and nothing is
// registered.
HDC Add(std::shared_ptr<platform::DeviceContext> dc) { return dc ? platform::AddDc(std::move(dc)) : nullptr; }

// Derived from the window's current styles on each call; a non-zero left or top inset is enough.
bool HasFrame(HWND hwnd) {
  const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  const RECT insets = platform::Machine::Current().Get<platform::Screen>().FrameInsets(style, exStyle);
  return insets.left != 0 || insets.top != 0;
}

}  // namespace

HDC GetDC(HWND hWnd) {
  auto& surfaces = platform::WindowSurfaces::Current();
  return Add(hWnd == nullptr ? surfaces.ScreenDc() : surfaces.WindowDc(hWnd, false));
}

HDC GetWindowDC(HWND hWnd) {
  auto& surfaces = platform::WindowSurfaces::Current();
  return Add(hWnd == nullptr ? surfaces.ScreenDc() : surfaces.WindowDc(hWnd, true));
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  auto dc = platform::GdiObjects::Current().Get<platform::DeviceContext>(hDC);
  // A null hWnd skips the window match, but a DC of another kind, such as a memory DC, is still
  // refused and stays registered.
  if (!dc || dc->kind != platform::DeviceContext::Kind::Display || (hWnd != nullptr && dc->window != hWnd)) return 0;
  return platform::GdiObjects::Current().Remove(hDC) ? 1 : 0;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (lpPaint == nullptr) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  RECT area{};
  bool erase = false;
  // On failure the caller gets null and a PAINTSTRUCT already zeroed.
  if (!platform::TakeUpdateArea(hWnd, area, erase)) return nullptr;
  // The frame goes first, and its handler can run the window's own code. The window is therefore
  // looked up again by WindowDc, whose null result is handled.
  if (HasFrame(hWnd)) platform::Notify(hWnd, WM_NCPAINT, 1, 0);
  auto dc = platform::WindowSurfaces::Current().WindowDc(hWnd, false);
  if (!dc) return nullptr;
  bool shown = false;
  // The manager is looked up before its lock is taken: the lookup locks the machine.
  auto& windows = WindowManager::Current();
  windows.WithWindow(hWnd, [&](const WindowManager::Locked& locked, platform::Window& window) {
    shown = windows.ShownOnScreen(locked, window);
  });
  // Only the update area is painted, and nothing of a window that does not show.
  dc->clip = shown ? dc->clip.Clipped(dc->ToSurface(area)) : platform::Region();
  // The clip has to be final here, because the move leaves dc empty. The erase message below then
  // draws through the same clipped DC.
  const HDC hdc = platform::AddDc(std::move(dc));
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = area;
  // A zero answer means the background was not erased, so fErase tells the caller to do it.
  if (erase) lpPaint->fErase = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0 ? TRUE : FALSE;
  return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint == nullptr) return FALSE;
  ReleaseDC(hWnd, lpPaint->hdc);
  return TRUE;
}

// The region's rectangles are copied into the window, and a null region clears the shape. If
// either handle is unknown the result is 0 and the caller still owns the region.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  auto& objects = platform::GdiObjects::Current();
  std::optional<std::vector<RECT>> shape;
  if (hRgn != nullptr) {
    auto region = objects.Get<platform::RegionObject>(hRgn);
    if (!region) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    shape = region->region.Rects();
  }
  if (!WindowManager::Current().WithWindow(hWnd, [&](platform::Window& window) { window.shape = std::move(shape); }))
    return 0;
  // The window owns the region from now on.
  if (hRgn != nullptr) objects.Remove(hRgn);
  // Invalidation follows the change of shape, so the repaint is clipped to the new one.
  if (bRedraw) InvalidateRect(hWnd, nullptr, TRUE);
  return 1;
}
