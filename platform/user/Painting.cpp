/*
 * Keeps one pending rectangle per window, with a flag that asks for erasing. Invalidation clips a
 * rectangle to the client area and merges it in, validation cuts it back, and TakeUpdateArea hands
 * it out and clears it in one locked step. needsPaint decides whether the rectangle counts at all.
 * State changes happen under the manager's lock, while waking threads and calling procedures with
 * WM_PAINT wait until it is released.
 */
#include "platform/user/Painting.h"

#include <vector>

#include "platform/user/Messaging.h"
#include "win/errors.h"

namespace platform {

namespace {

// Takes `removed` out of `area` where the rest stays a rectangle; otherwise the bounding box
// keeps the whole area.
void Subtract(RECT& area, const RECT& removed) {
  RECT common{};
  if (!IntersectRect(&common, &area, &removed)) return;
  if (EqualRect(&common, &area)) {
    SetRectEmpty(&area);
    return;
  }
  // Only a strip along a whole edge can go. From 0,0,100,100, removing 0,0,100,30 leaves
  // 0,30,100,100, but removing 0,40,100,60 would leave two pieces, so nothing changes.
  const bool fullWidth = common.left == area.left && common.right == area.right;
  const bool fullHeight = common.top == area.top && common.bottom == area.bottom;
  if (fullWidth && common.top == area.top) area.top = common.bottom;
  else if (fullWidth && common.bottom == area.bottom) area.bottom = common.top;
  else if (fullHeight && common.left == area.left) area.left = common.right;
  else if (fullHeight && common.right == area.right) area.right = common.left;
}
}  // namespace

void InvalidateLocked(WindowManager& manager, const WindowManager::Locked& locked, Window& window, const RECT* rect,
                      bool erase) {
  const RECT client = manager.ClientRect(locked, window);
  RECT added = client;
  // A rectangle wholly outside the client area changes nothing, not even the erase flag.
  if (rect != nullptr && !IntersectRect(&added, rect, &client)) return;
  if (IsRectEmpty(&added)) return;
  // Merging takes the bounding box: 0,0,10,10 with 90,90,100,100 gives 0,0,100,100. With nothing
  // pending, the old rectangle is overwritten.
  if (window.needsPaint)
    UnionRect(&window.updateRect, &window.updateRect, &added);
  else
    window.updateRect = added;
  window.needsPaint = true;
  // One request to erase holds until the area is taken or fully validated; a later call without it
  // does not cancel it.
  window.updateErase = window.updateErase || erase;
}

bool TakeUpdateArea(HWND hwnd, RECT& area, bool& erase) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hwnd);
  if (!window) return false;
  area = window->needsPaint ? window->updateRect : RECT{};
  erase = window->needsPaint && window->updateErase;
  // Cleared before the caller draws, so an invalidation during painting starts a new update area
  // and is not lost.
  window->needsPaint = false;
  window->updateErase = false;
  SetRectEmpty(&window->updateRect);
  return true;
}

}  // namespace platform

using platform::WindowManager;

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  auto& manager = WindowManager::Current();
  {
    const auto locked = manager.Lock();
    // A null handle means each top-level window as a whole, with erasing; lpRect and bErase are
    // not looked at.
    if (hWnd == nullptr) {
      for (HWND top : manager.TopLevel(locked))
        if (auto window = manager.Find(locked, top))
          platform::InvalidateLocked(manager, locked, *window, nullptr, true);
    } else {
      auto window = manager.FindOrFail(locked, hWnd);
      if (!window) return FALSE;
      platform::InvalidateLocked(manager, locked, *window, lpRect, bErase != FALSE);
    }
  }
  manager.GetKernel().WakeWaiters();
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hWnd);
  if (!window) return FALSE;
  if (!window->needsPaint) return TRUE;
  if (lpRect == nullptr)
    SetRectEmpty(&window->updateRect);
  else
    platform::Subtract(window->updateRect, *lpRect);
  // The erase flag goes with the last of the area, or the next invalidation would inherit it.
  if (IsRectEmpty(&window->updateRect)) {
    window->needsPaint = false;
    window->updateErase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  (void)bErase;  // erasing is the drawing layer's
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hWnd);
  if (!window) return FALSE;
  if (lpRect != nullptr) *lpRect = window->needsPaint ? window->updateRect : RECT{};
  return window->needsPaint ? TRUE : FALSE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  (void)hrgnUpdate;  // regions belong to the drawing layer; the rectangle or the whole window is used
  auto& manager = WindowManager::Current();
  std::vector<HWND> windows;
  {
    const auto locked = manager.Lock();
    auto window = manager.FindOrFail(locked, hWnd != nullptr ? hWnd : manager.Desktop());
    if (!window) return FALSE;
    windows.push_back(window->handle);
    if ((flags & RDW_ALLCHILDREN) != 0) {
      // The list grows while it is walked, so children of children are reached too and parents
      // come before their children. An index is used because insert may move the vector's storage.
      for (std::size_t i = 0; i < windows.size(); ++i)
        if (auto w = manager.Find(locked, windows[i]))
          windows.insert(windows.end(), w->children.begin(), w->children.end());
    }
    for (HWND h : windows) {
      auto w = manager.Find(locked, h);
      if (!w) continue;
      // lprcUpdate is in the named window's client coordinates, so it means nothing to the
      // descendants, which are taken whole.
      const RECT* area = h == window->handle ? lprcUpdate : nullptr;
      if ((flags & RDW_INVALIDATE) != 0)
        platform::InvalidateLocked(manager, locked, *w, area, (flags & RDW_ERASE) != 0);
    }
  }
  // ValidateRect takes the lock itself, so it runs after the block above.
  if ((flags & RDW_VALIDATE) != 0)
    for (HWND h : windows) ValidateRect(h, h == windows.front() ? lprcUpdate : nullptr);
  manager.GetKernel().WakeWaiters();
  if ((flags & RDW_UPDATENOW) != 0)
    for (HWND h : windows) UpdateWindow(h);
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  auto& manager = WindowManager::Current();
  bool paint = false;
  {
    const auto locked = manager.Lock();
    auto window = manager.FindOrFail(locked, hWnd);
    if (!window) return FALSE;
    // needsPaint is not cleared here; that is left to the painting itself, through TakeUpdateArea.
    // A window not shown keeps its area for later.
    paint = window->needsPaint && manager.ShownOnScreen(locked, *window);
  }
  // Notify leaves another thread's window alone, so its area stays pending and the call still
  // returns TRUE.
  if (paint) platform::Notify(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}
