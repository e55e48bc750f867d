// Showing, enabling, moving and stacking windows, and their coordinates.
#include <algorithm>

#include "platform/user/Activation.h"
#include "platform/user/Messaging.h"
#include "platform/user/Painting.h"
#include "platform/user/WindowManager.h"
#include "win/errors.h"
#include "win/kernel.h"

using platform::Window;
using platform::WindowManager;
using Locked = WindowManager::Locked;

namespace {

// SW_MINIMIZE, SW_SHOWMINNOACTIVE and SW_SHOWNOACTIVATE are left out, so they change the window
// without activating it.
bool Activates(int command) {
  return command == SW_SHOWNORMAL || command == SW_SHOWMINIMIZED || command == SW_MAXIMIZE || command == SW_SHOW ||
         command == SW_RESTORE || command == SW_SHOWDEFAULT;
}

// The window's minimised and maximised bits after a ShowWindow command.
DWORD SizeState(int command, DWORD style) {
  switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // Setting one bit clears the other, so no command leaves a window both minimised and
      // maximised.
      return (style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    case SW_MAXIMIZE:
      return (style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      return style & ~(WS_MINIMIZE | WS_MAXIMIZE);
    // Other commands keep the size state: SW_SHOW on a minimised window leaves it minimised.
    default:
      return style;
  }
}

// Runs `use` with the manager, its lock and the window; false when the handle names no window.
template <class F>
bool WithWindow(HWND hwnd, F&& use) {
  // `use` runs with the lock held, so it should only read or change state. Callers copy what they
  // need into locals and send notifications after this returns.
  auto& manager = WindowManager::Current();
  return manager.WithWindow(hwnd, [&](const Locked& locked, Window& window) { use(manager, locked, window); });
}

// The desktop stays as the screen makes it.
bool RefuseDesktop(HWND hwnd) {
  if (hwnd != GetDesktopWindow()) return false;
  SetLastError(ERROR_ACCESS_DENIED);
  return true;
}

// SWP_NOMOVE and SWP_NOSIZE keep the window's current place and size whatever the numbers say.
void KeepWhatFlagsFix(WINDOWPOS& pos, const RECT& current) {
  if ((pos.flags & SWP_NOMOVE) != 0) {
    pos.x = current.left;
    pos.y = current.top;
  }
  if ((pos.flags & SWP_NOSIZE) != 0) {
    pos.cx = current.right - current.left;
    pos.cy = current.bottom - current.top;
  }
}

}  // namespace

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  if (RefuseDesktop(hWnd)) return FALSE;
  auto& manager = WindowManager::Current();
  bool wasVisible = false;
  bool ownThread = false;
  bool topLevel = false;
  DWORD oldStyle = 0;
  // A snapshot from before any handler runs; the return value and the test for a changed size
  // state rest on it.
  if (!WithWindow(hWnd, [&](WindowManager&, const Locked&, Window& w) {
        wasVisible = w.Visible();
        ownThread = w.threadId == GetCurrentThreadId();
        topLevel = !w.IsChild();
        oldStyle = w.style;
      }))
    return FALSE;
  if (nCmdShow == SW_HIDE) {
    if (!wasVisible) return FALSE;
    // Sent while WS_VISIBLE is still set, so the handler finds the window in its old state.
    platform::Notify(hWnd, WM_SHOWWINDOW, FALSE, 0);
    WithWindow(hWnd, [](WindowManager&, const Locked&, Window& w) { w.style &= ~WS_VISIBLE; });
    // Comes after the style change, so the window is already hidden when activation moves away
    // from it.
    if (ownThread) platform::LoseActivation(manager, hWnd);
    manager.GetKernel().WakeWaiters();
    return TRUE;
  }
  if (!wasVisible) platform::Notify(hWnd, WM_SHOWWINDOW, TRUE, 0);
  RECT client{};
  DWORD newStyle = 0;
  WithWindow(hWnd, [&](WindowManager& m, const Locked& locked, Window& w) {
    // Starts from the style as it is now, not from oldStyle, so a change made by the WM_SHOWWINDOW
    // handler is kept.
    w.style = SizeState(nCmdShow, w.style) | WS_VISIBLE;
    newStyle = w.style;
    client = m.ClientRect(locked, w);
    // Only a window that was hidden is invalidated here; showing a visible one again asks for no
    // painting.
    if (!wasVisible) platform::InvalidateLocked(m, locked, w, nullptr, true);
  });
  manager.GetKernel().WakeWaiters();
  // WM_SIZE goes out only when the minimised or maximised bit changed: restoring a maximised
  // window sends it, a plain SW_SHOW does not.
  if ((newStyle & (WS_MINIMIZE | WS_MAXIMIZE)) != (oldStyle & (WS_MINIMIZE | WS_MAXIMIZE)))
    platform::Notify(hWnd, WM_SIZE, platform::SizeKind(newStyle), platform::SizeParam(client));
  if (ownThread && topLevel && Activates(nCmdShow)) platform::ActivateWindow(manager, hWnd, WA_ACTIVE);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  bool shown = false;
  WithWindow(hWnd, [&](WindowManager& m, const Locked& locked, Window& w) { shown = m.ShownOnScreen(locked, w); });
  return shown ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
  // An unknown handle leaves the style at 0, so the answer is FALSE.
  DWORD style = 0;
  WithWindow(hWnd, [&](WindowManager&, const Locked&, Window& w) { style = w.style; });
  return (style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd) {
  DWORD style = 0;
  WithWindow(hWnd, [&](WindowManager&, const Locked&, Window& w) { style = w.style; });
  return (style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  if (RefuseDesktop(hWnd)) return FALSE;
  auto& manager = WindowManager::Current();
  bool wasDisabled = false;
  bool ownThread = false;
  if (!WithWindow(hWnd, [&](WindowManager&, const Locked&, Window& w) {
        wasDisabled = !w.Enabled();
        ownThread = w.threadId == GetCurrentThreadId();
        if (bEnable != FALSE)
          w.style &= ~WS_DISABLED;
        else
          w.style |= WS_DISABLED;
      }))
    return FALSE;
  // The state was already as asked, so no WM_ENABLE goes out. Disabling a disabled window compares
  // true with true and returns TRUE.
  if (wasDisabled == (bEnable == FALSE)) return wasDisabled ? TRUE : FALSE;
  if (bEnable == FALSE && ownThread) {
    // A disabled window keeps neither the keyboard focus nor the mouse.
    HWND focus = nullptr;
    {
      const auto locked = manager.Lock();
      focus = manager.Queue(locked, GetCurrentThreadId()).focus;
      // A reference, so the assignment clears the manager's own capture. The focus is only read
      // here, and FocusWindow is called after the lock is released.
      if (HWND& capture = manager.Inputs(locked).capture; capture == hWnd) capture = nullptr;
    }
    if (focus == hWnd) platform::FocusWindow(manager, nullptr);
  }
  platform::Notify(hWnd, WM_ENABLE, bEnable != FALSE ? TRUE : FALSE, 0);
  // Tells whether the window was disabled before, not whether the call succeeded.
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  bool enabled = false;
  WithWindow(hWnd, [&](WindowManager&, const Locked&, Window& w) { enabled = w.Enabled(); });
  return enabled ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  if (RefuseDesktop(hWnd)) return FALSE;
  auto& manager = WindowManager::Current();
  WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
  bool ownThread = false;
  bool topLevel = false;
  if (!WithWindow(hWnd, [&](WindowManager&, const Locked&, Window& w) {
        ownThread = w.threadId == GetCurrentThreadId();
        topLevel = !w.IsChild();
        // Done before WM_WINDOWPOSCHANGING, so the handler sees the real place and size even where
        // the caller passed zeros with SWP_NOMOVE or SWP_NOSIZE.
        KeepWhatFlagsFix(pos, w.rect);
      }))
    return FALSE;
  // The handler gets a pointer to `pos` itself, and its edits are what the steps below apply.
  if ((uFlags & SWP_NOSENDCHANGING) == 0)
    platform::Notify(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  bool hidden = false;
  bool shown = false;
  // The window is looked up again because the handler may have destroyed it; the call then fails
  // with nothing moved.
  if (!WithWindow(hWnd, [&](WindowManager& m, const Locked& locked, Window& w) {
        // The flags as WM_WINDOWPOSCHANGING left them decide: a handler's new size or place counts
        // only where its flag lets it.
        KeepWhatFlagsFix(pos, w.rect);
        // Negative sizes become 0: x = 10 with cx = -5 gives left and right both 10.
        const RECT placed{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
        // The flags are corrected to what really changes, so WM_WINDOWPOSCHANGED reports no move
        // or resize when the numbers match the old ones. This must come before w.rect is
        // overwritten.
        if (placed.left == w.rect.left && placed.top == w.rect.top) pos.flags |= SWP_NOMOVE;
        if (placed.right - placed.left == w.rect.right - w.rect.left &&
            placed.bottom - placed.top == w.rect.bottom - w.rect.top)
          pos.flags |= SWP_NOSIZE;
        const bool resized = (pos.flags & SWP_NOSIZE) == 0;
        w.rect = placed;
        if ((pos.flags & SWP_NOZORDER) == 0) m.Restack(locked, w, pos.hwndInsertAfter);
        if ((pos.flags & SWP_SHOWWINDOW) != 0 && !w.Visible()) {
          w.style |= WS_VISIBLE;
          shown = true;
        }
        if ((pos.flags & SWP_HIDEWINDOW) != 0 && w.Visible()) {
          w.style &= ~WS_VISIBLE;
          hidden = true;
        }
        // A pure move asks for no painting, since the client area keeps its size.
        if ((resized || shown) && (pos.flags & SWP_NOREDRAW) == 0)
          platform::InvalidateLocked(m, locked, w, nullptr, true);
      }))
    return FALSE;
  manager.GetKernel().WakeWaiters();
  platform::Notify(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (hidden && ownThread) platform::LoseActivation(manager, hWnd);
  // Activation is the default: even a call that only moves a visible top-level window of this
  // thread activates it unless SWP_NOACTIVATE is given. IsWindowVisible takes the lock itself, so
  // it is asked out here.
  if (!hidden && ownThread && topLevel && (uFlags & SWP_NOACTIVATE) == 0 && IsWindowVisible(hWnd))
    platform::ActivateWindow(manager, hWnd, WA_ACTIVE);
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  // SWP_NOZORDER makes the null insert-after handle irrelevant, so the window keeps its place in
  // the stack.
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint != FALSE ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, this also activates a visible top-level window of the calling thread.
BOOL BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  if (lpwndpl == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD style = 0;
  RECT normal{};
  bool child = false;
  if (!WithWindow(hWnd, [&](WindowManager&, const Locked&, Window& w) {
        style = w.style;
        normal = w.rect;
        child = w.IsChild();
      }))
    return FALSE;
  // A top-level window's rectangle is given relative to the work area: with a work area starting
  // at y = 40, a window at y = 100 reports 60. A child keeps its stored coordinates.
  if (!child) {
    const RECT area = WindowManager::Current().GetScreen().WorkArea();
    OffsetRect(&normal, -area.left, -area.top);
  }
  UINT show = SW_SHOWNORMAL;
  // The minimised bit is tested first and would win if both were set.
  if ((style & WS_MINIMIZE) != 0) show = SW_SHOWMINIMIZED;
  else if ((style & WS_MAXIMIZE) != 0) show = SW_SHOWMAXIMIZED;
  constexpr POINT kUnset{-1, -1};
  *lpwndpl = WINDOWPLACEMENT{sizeof(WINDOWPLACEMENT), 0, show, kUnset, kUnset, normal};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool found =
      WithWindow(hWnd, [&](WindowManager& m, const Locked& locked, Window& w) { *lpRect = m.ScreenRect(locked, w); });
  return found ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool found =
      WithWindow(hWnd, [&](WindowManager& m, const Locked& locked, Window& w) { *lpRect = m.ClientRect(locked, w); });
  return found ? TRUE : FALSE;
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& screen = WindowManager::Current().GetScreen();
  // Grows a client rectangle to its window rectangle. With insets of 8 on the sides and bottom, 30
  // on top and a menu of 20, 0,0,200,100 becomes -8,-50,208,108.
  const RECT insets = screen.FrameInsets(dwStyle, dwExStyle);
  lpRect->left -= insets.left;
  lpRect->top -= insets.top + (bMenu != FALSE ? screen.Metric(SM_CYMENU) : 0);
  lpRect->right += insets.right;
  lpRect->bottom += insets.bottom;
  return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  auto& manager = WindowManager::Current();
  POINT from{};
  POINT to{};
  {
    const auto locked = manager.Lock();
    auto source = manager.FindOrFail(locked, hWndFrom != nullptr ? hWndFrom : manager.Desktop());
    auto target = manager.FindOrFail(locked, hWndTo != nullptr ? hWndTo : manager.Desktop());
    if (!source || !target) return 0;
    from = manager.ClientOrigin(locked, *source);
    to = manager.ClientOrigin(locked, *target);
  }
  // The offset between the two client origins. From origin 100,50 to origin 30,20 it is 70,30, so
  // the point 5,5 becomes 75,35.
  const LONG dx = from.x - to.x;
  const LONG dy = from.y - to.y;
  for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  // Packs the x offset into the low word and the y offset into the high word. Windows with the
  // same origin give 0, as a failed lookup does.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  // The handle is tested first because a 0 from MapWindowPoints does not tell failure from a zero
  // offset.
  if (lpPoint == nullptr || !IsWindow(hWnd)) return FALSE;
  MapWindowPoints(hWnd, nullptr, lpPoint, 1);
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  if (lpPoint == nullptr || !IsWindow(hWnd)) return FALSE;
  MapWindowPoints(nullptr, hWnd, lpPoint, 1);
  return TRUE;
}

HWND WindowFromPoint(POINT Point) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  return manager.WindowAt(locked, Point);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
  bool layered = false;
  if (!WithWindow(hwnd, [&](WindowManager& m, const Locked& locked, Window& w) {
        // An unknown flag bit or a window without WS_EX_LAYERED leaves all three stored values
        // untouched. The error is set after the lambda, outside the lock.
        layered = (w.exStyle & WS_EX_LAYERED) != 0 && (dwFlags & ~(LWA_COLORKEY | LWA_ALPHA)) == 0;
        if (!layered) return;
        w.layeredKey = crKey;
        w.layeredAlpha = bAlpha;
        w.layeredFlags = dwFlags;
        platform::InvalidateLocked(m, locked, w, nullptr, true);
      }))
    return FALSE;
  if (!layered) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowManager::Current().GetKernel().WakeWaiters();
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags) {
  bool layered = false;
  if (!WithWindow(hwnd, [&](WindowManager&, const Locked&, Window& w) {
        layered = (w.exStyle & WS_EX_LAYERED) != 0;
        if (!layered) return;
        // Each output is optional, and none is written when the window is not layered.
        if (pcrKey != nullptr) *pcrKey = w.layeredKey;
        if (pbAlpha != nullptr) *pbAlpha = w.layeredAlpha;
        if (pdwFlags != nullptr) *pdwFlags = w.layeredFlags;
      }))
    return FALSE;
  if (!layered) SetLastError(ERROR_INVALID_PARAMETER);
  return layered ? TRUE : FALSE;
}
