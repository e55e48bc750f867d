/*
 * Moves activation, keyboard focus, foreground and mouse capture between windows and notifies
 * those concerned. The active and focus windows are kept per thread in its MessageQueue, the
 * foreground and capture windows in the manager's shared Inputs, and both are accessed under the
 * manager's lock. Notifications go out after the lock is released, so a handler may call back into
 * these functions and change the state in between. ActivateWindow and FocusWindow call each other:
 * focusing first activates the top-level window, and activating no window clears the focus.
 */
#include "platform/user/Activation.h"

#include <utility>

#include "platform/user/Messaging.h"
#include "win/kernel.h"

namespace platform {

namespace {

// Builds the wParam of WM_ACTIVATE: how in the low word, and 1 in the high word for a minimized
// window. A handle that is not found counts as not minimized.
WPARAM ActivateParam(WORD how, const WindowManager& manager, const WindowManager::Locked& locked, HWND hwnd) {
  auto window = manager.Find(locked, hwnd);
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
    const auto locked = manager.Lock();
    MessageQueue& queue = manager.Queue(locked, self);
    if (hwnd != nullptr) {
      auto window = manager.Find(locked, hwnd);
      // A thread can activate only its own windows. The null returned here looks the same as
      // having had no active window before.
      if (!window || window->threadId != self) return nullptr;
    }
    old = queue.active;
    HWND& foreground = manager.Inputs(locked).foreground;
    auto foregroundWindow = manager.Find(locked, foreground);
    // The foreground is taken only when no existing window holds it or this thread already does,
    // so activation cannot pull it away from another thread.
    if (hwnd != nullptr && (!foregroundWindow || foregroundWindow->threadId == self)) foreground = hwnd;
    if (hwnd == nullptr && foreground == old) foreground = nullptr;
    // Comes after the foreground update: a window that is already active may still become the
    // foreground window, but gets no messages.
    if (old == hwnd) return old;
    queue.active = hwnd;
    // Both parameters are worked out while the lock is held, since they need the window table and
    // the messages are sent without it.
    losing = ActivateParam(WA_INACTIVE, manager, locked, old);
    gaining = ActivateParam(how, manager, locked, hwnd);
  }
  if (old != nullptr) {
    Notify(old, WM_NCACTIVATE, FALSE, 0);
    Notify(old, WM_ACTIVATE, losing, reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd != nullptr) {
    Notify(hwnd, WM_NCACTIVATE, TRUE, 0);
    Notify(hwnd, WM_ACTIVATE, gaining, reinterpret_cast<LPARAM>(old));
  } else {
    // A null handle skips the activation step in FocusWindow, so the two functions do not call
    // each other endlessly.
    FocusWindow(manager, nullptr);
  }
  return old;
}

HWND FocusWindow(WindowManager& manager, HWND hwnd) {
  const DWORD self = GetCurrentThreadId();
  HWND top = nullptr;
  {
    const auto locked = manager.Lock();
    MessageQueue& queue = manager.Queue(locked, self);
    if (hwnd != nullptr) {
      auto window = manager.FindOrFail(locked, hwnd);
      if (!window || window->threadId != self) return nullptr;
      if (hwnd == queue.focus) return hwnd;
      top = manager.TopLevelOf(locked, hwnd);
      // Null now means that no activation is needed, because the focus stays within the active
      // top-level window.
      if (top == queue.active) top = nullptr;
    }
  }
  if (top != nullptr) ActivateWindow(manager, top, WA_ACTIVE);
  HWND old = nullptr;
  {
    const auto locked = manager.Lock();
    MessageQueue& queue = manager.Queue(locked, self);
    // Read only after activation, whose handlers may have moved the focus. If one of them already
    // gave it to hwnd, nothing is left to do.
    old = queue.focus;
    if (old == hwnd) return old;
    queue.focus = hwnd;
  }
  if (old != nullptr) Notify(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  bool stillFocused = false;
  {
    const auto locked = manager.Lock();
    // The WM_KILLFOCUS handler may have set the focus elsewhere; hwnd is told that it has the
    // focus only if that is still true.
    stillFocused = hwnd != nullptr && manager.Queue(locked, self).focus == hwnd;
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
    const auto locked = manager.Lock();
    MessageQueue& queue = manager.Queue(locked, self);
    auto window = manager.Find(locked, hwnd);
    if (!window) return;
    wasActive = queue.active == hwnd;
    focusInside = queue.focus == hwnd || (queue.focus != nullptr && manager.IsDescendant(locked, hwnd, queue.focus));
    if (window->IsChild()) parent = window->parent;
    auto owner = manager.Find(locked, window->owner);
    // The owner takes over only if it belongs to this thread, is visible and is not being
    // destroyed itself. Otherwise successor stays null and the thread ends up with no active
    // window.
    if (owner && owner->threadId == self && owner->Visible() && !owner->destroying) successor = owner->handle;
  }
  if (wasActive) {
    ActivateWindow(manager, successor, WA_ACTIVE);
  } else if (focusInside) {
    // The focus was on hwnd or inside it, so it moves up to the parent; for a window that is no
    // child, parent is null and the focus is cleared.
    FocusWindow(manager, parent);
  }
}

}  // namespace platform

HWND GetFocus() {
  auto& manager = platform::WindowManager::Current();
  const auto locked = manager.Lock();
  return manager.Queue(locked, GetCurrentThreadId()).focus;
}

HWND SetFocus(HWND hWnd) { return platform::FocusWindow(platform::WindowManager::Current(), hWnd); }

HWND GetActiveWindow() {
  auto& manager = platform::WindowManager::Current();
  const auto locked = manager.Lock();
  return manager.Queue(locked, GetCurrentThreadId()).active;
}

HWND SetActiveWindow(HWND hWnd) {
  auto& manager = platform::WindowManager::Current();
  HWND top = nullptr;
  {
    const auto locked = manager.Lock();
    if (hWnd != nullptr && !manager.FindOrFail(locked, hWnd)) return nullptr;
    // Activation applies to top-level windows, so a child handle stands for the window that
    // contains it.
    top = manager.TopLevelOf(locked, hWnd);
  }
  return platform::ActivateWindow(manager, top, WA_ACTIVE);
}

HWND GetForegroundWindow() {
  auto& manager = platform::WindowManager::Current();
  const auto locked = manager.Lock();
  return manager.Inputs(locked).foreground;
}

BOOL SetForegroundWindow(HWND hWnd) {
  auto& manager = platform::WindowManager::Current();
  HWND top = nullptr;
  {
    const auto locked = manager.Lock();
    auto window = manager.FindOrFail(locked, hWnd);
    if (!window) return FALSE;
    top = manager.TopLevelOf(locked, hWnd);
    auto topWindow = manager.Find(locked, top);
    if (!topWindow) return FALSE;
    manager.Inputs(locked).foreground = top;
    if (topWindow->threadId != GetCurrentThreadId()) {
      // Another thread's window: its thread sees the change when it next looks; nothing is sent
      // to a thread that may not be taking messages.
      if (auto* queue = manager.ExistingQueue(locked, topWindow->threadId)) {
        queue->active = top;
        // A focus that already lies inside the new active window is kept; any other moves to the
        // top-level window itself.
        if (manager.TopLevelOf(locked, queue->focus) != top) queue->focus = top;
      }
    }
  }
  manager.GetKernel().WakeWaiters();  // for loops that watch the foreground (menus)
  // The other thread's queue was already updated above. Only a window of the calling thread goes
  // on to ActivateWindow, which sends the messages.
  if (GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId()) return TRUE;
  platform::ActivateWindow(manager, top, WA_ACTIVE);
  return TRUE;
}

HWND GetCapture() {
  auto& manager = platform::WindowManager::Current();
  const auto locked = manager.Lock();
  const HWND capture = manager.Inputs(locked).capture;
  auto window = manager.Find(locked, capture);
  // The capture is shared by all threads, but a caller sees it only when the window is its own.
  return window && window->threadId == GetCurrentThreadId() ? capture : nullptr;
}

HWND SetCapture(HWND hWnd) {
  auto& manager = platform::WindowManager::Current();
  HWND old = nullptr;
  {
    const auto locked = manager.Lock();
    if (!manager.FindOrFail(locked, hWnd)) return nullptr;
    old = std::exchange(manager.Inputs(locked).capture, hWnd);
  }
  // Capturing again with the same window changes nothing, so no message is sent.
  if (old != nullptr && old != hWnd) platform::Notify(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& manager = platform::WindowManager::Current();
  HWND old = nullptr;
  {
    const auto locked = manager.Lock();
    old = std::exchange(manager.Inputs(locked).capture, nullptr);
  }
  // A zero lParam says that no window gains the capture. Releasing when nothing is captured sends
  // nothing and still succeeds.
  if (old != nullptr) platform::Notify(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
