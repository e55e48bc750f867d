#include "platform/user/Activation.h"

#include "platform/user/Messaging.h"
#include "win/kernel.h"

namespace platform {

namespace {
using Lock = std::lock_guard<std::mutex>;

WPARAM ActivateParam(WORD how, const WindowManager& manager, HWND hwnd) {
  auto window = manager.Find(hwnd);
  const bool minimized = window && (window->style & WS_MINIMIZE) != 0;
  return MAKEWPARAM(how, minimized ? 1 : 0);
}
}  // namespace

HWND ActivateWindow(WindowManager& manager, HWND hwnd, WORD how) {
  const DWORD self = GetCurrentThreadId();
  HWND old = nullptr;
  WPARAM losing = 0;
  WPARAM gaining = 0;
  {
    Lock lock(manager.Mutex());
    MessageQueue& queue = manager.Queue(self);
    if (hwnd != nullptr) {
      auto window = manager.Find(hwnd);
      if (!window || window->threadId != self) return nullptr;
    }
    old = queue.active;
    auto foreground = manager.Find(manager.foreground);
    if (hwnd != nullptr && (!foreground || foreground->threadId == self)) manager.foreground = hwnd;
    if (hwnd == nullptr && manager.foreground == old) manager.foreground = nullptr;
    if (old == hwnd) return old;
    queue.active = hwnd;
    losing = ActivateParam(WA_INACTIVE, manager, old);
    gaining = ActivateParam(how, manager, hwnd);
  }
  if (old != nullptr) {
    Notify(old, WM_NCACTIVATE, FALSE, 0);
    Notify(old, WM_ACTIVATE, losing, reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd != nullptr) {
    Notify(hwnd, WM_NCACTIVATE, TRUE, 0);
    Notify(hwnd, WM_ACTIVATE, gaining, reinterpret_cast<LPARAM>(old));
  } else {
    FocusWindow(manager, nullptr);
  }
  return old;
}

HWND FocusWindow(WindowManager& manager, HWND hwnd) {
  const DWORD self = GetCurrentThreadId();
  HWND top = nullptr;
  {
    Lock lock(manager.Mutex());
    MessageQueue& queue = manager.Queue(self);
    if (hwnd != nullptr) {
      auto window = manager.FindOrFail(hwnd);
      if (!window || window->threadId != self) return nullptr;
      if (hwnd == queue.focus) return hwnd;
      top = manager.TopLevelOf(hwnd);
      if (top == queue.active) top = nullptr;
    }
  }
  if (top != nullptr) ActivateWindow(manager, top, WA_ACTIVE);
  HWND old = nullptr;
  {
    Lock lock(manager.Mutex());
    MessageQueue& queue = manager.Queue(self);
    old = queue.focus;
    if (old == hwnd) return old;
    queue.focus = hwnd;
  }
  if (old != nullptr) Notify(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  bool stillFocused = false;
  {
    Lock lock(manager.Mutex());
    stillFocused = hwnd != nullptr && manager.Queue(self).focus == hwnd;
  }
  if (stillFocused) Notify(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

void LoseActivation(WindowManager& manager, HWND hwnd) {
  const DWORD self = GetCurrentThreadId();
  bool wasActive = false;
  bool focusInside = false;
  HWND successor = nullptr;
  HWND parent = nullptr;
  {
    Lock lock(manager.Mutex());
    MessageQueue& queue = manager.Queue(self);
    auto window = manager.Find(hwnd);
    if (!window) return;
    wasActive = queue.active == hwnd;
    focusInside = queue.focus == hwnd || (queue.focus != nullptr && manager.IsDescendant(hwnd, queue.focus));
    if (window->IsChild()) parent = window->parent;
    auto owner = manager.Find(window->owner);
    if (owner && owner->threadId == self && owner->Visible() && !owner->destroying) successor = owner->handle;
  }
  if (wasActive) {
    ActivateWindow(manager, successor, WA_ACTIVE);
  } else if (focusInside) {
    FocusWindow(manager, parent);
  }
}

}  // namespace platform

HWND GetFocus() {
  auto& manager = platform::WindowManager::Current();
  std::lock_guard<std::mutex> lock(manager.Mutex());
  return manager.Queue(GetCurrentThreadId()).focus;
}

HWND SetFocus(HWND hWnd) { return platform::FocusWindow(platform::WindowManager::Current(), hWnd); }

HWND GetActiveWindow() {
  auto& manager = platform::WindowManager::Current();
  std::lock_guard<std::mutex> lock(manager.Mutex());
  return manager.Queue(GetCurrentThreadId()).active;
}

HWND SetActiveWindow(HWND hWnd) {
  auto& manager = platform::WindowManager::Current();
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> lock(manager.Mutex());
    if (hWnd != nullptr && !manager.FindOrFail(hWnd)) return nullptr;
    top = manager.TopLevelOf(hWnd);
  }
  return platform::ActivateWindow(manager, top, WA_ACTIVE);
}

HWND GetForegroundWindow() {
  auto& manager = platform::WindowManager::Current();
  std::lock_guard<std::mutex> lock(manager.Mutex());
  return manager.foreground;
}

BOOL SetForegroundWindow(HWND hWnd) {
  auto& manager = platform::WindowManager::Current();
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> lock(manager.Mutex());
    auto window = manager.FindOrFail(hWnd);
    if (!window) return FALSE;
    top = manager.TopLevelOf(hWnd);
    auto topWindow = manager.Find(top);
    if (!topWindow) return FALSE;
    manager.foreground = top;
    if (topWindow->threadId != GetCurrentThreadId()) {
      // Another thread's window: its thread sees the change when it next looks; nothing is sent
      // to a thread that may not be taking messages.
      if (auto* queue = manager.ExistingQueue(topWindow->threadId)) {
        queue->active = top;
        if (manager.TopLevelOf(queue->focus) != top) queue->focus = top;
      }
      return TRUE;
    }
  }
  platform::ActivateWindow(manager, top, WA_ACTIVE);
  return TRUE;
}

HWND GetCapture() {
  auto& manager = platform::WindowManager::Current();
  std::lock_guard<std::mutex> lock(manager.Mutex());
  auto window = manager.Find(manager.capture);
  return window && window->threadId == GetCurrentThreadId() ? manager.capture : nullptr;
}

HWND SetCapture(HWND hWnd) {
  auto& manager = platform::WindowManager::Current();
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(manager.Mutex());
    if (!manager.FindOrFail(hWnd)) return nullptr;
    old = manager.capture;
    manager.capture = hWnd;
  }
  if (old != nullptr && old != hWnd) platform::Notify(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& manager = platform::WindowManager::Current();
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(manager.Mutex());
    old = manager.capture;
    manager.capture = nullptr;
  }
  if (old != nullptr) platform::Notify(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
