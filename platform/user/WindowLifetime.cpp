// Creating and destroying windows, and their classes.
#include <algorithm>

#include "platform/user/Activation.h"
#include "platform/user/Carets.h"
#include "platform/user/Hooks.h"
#include "platform/user/Messaging.h"
#include "platform/user/WindowManager.h"
#include "win/errors.h"
#include "win/kernel.h"

using platform::Window;
using platform::WindowManager;

namespace {

// Where a window with CW_USEDEFAULT goes: top-level windows get a place and three quarters of
// the screen; children get the parent's origin and no size.
RECT InitialRect(WindowManager& manager, bool child, int x, int y, int width, int height) {
  // x alone decides the position: when it is CW_USEDEFAULT, the given y is ignored.
  if (x == CW_USEDEFAULT) {
    x = child ? 0 : 26;
    y = child ? 0 : 26;
  }
  // In the same way the width decides for the height. On a 1024 by 768 screen a top-level window
  // gets 768 by 576; with the default place its rectangle is 26, 26, 794, 602.
  if (width == CW_USEDEFAULT) {
    const SIZE screen = manager.GetScreen().Size();
    width = child ? 0 : screen.cx * 3 / 4;
    height = child ? 0 : screen.cy * 3 / 4;
  }
  // Negative sizes become 0, so right and bottom never lie before left and top.
  return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

// Sends WM_DESTROY to the window, then to each child still there.
void SendDestroy(WindowManager& manager, HWND hwnd) {
  // Sent without holding the lock, since the window's procedure may call back into the manager.
  // That is also why the window is looked up again afterwards: the handler may have removed it.
  platform::Notify(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    const auto locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window) return;
    // The marks are set before any child hears of its destruction, so a handler that calls
    // DestroyWindow on one of them gets TRUE at once and does not start a second round. The list
    // is copied because handlers can change the original.
    children = window->children;
    for (HWND child : children)
      if (auto c = manager.Find(locked, child)) c->destroying = true;
  }
  for (HWND child : children) SendDestroy(manager, child);
}

// Sends WM_NCDESTROY to the children, then to the window, and lets each go from the table.
void SendNcDestroy(WindowManager& manager, HWND hwnd) {
  // Runs in the opposite order to SendDestroy: for parent P and child C the messages are
  // WM_DESTROY to P, then C, and WM_NCDESTROY to C, then P. The handle stays valid during its own
  // WM_NCDESTROY, as Erase comes after it.
  std::vector<HWND> children;
  {
    const auto locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window) return;
    children = window->children;
  }
  for (HWND child : children) SendNcDestroy(manager, child);
  platform::Notify(hwnd, WM_NCDESTROY, 0, 0);
  platform::Machine::Current().Get<platform::Carets>().Forget(hwnd);
  std::vector<std::shared_ptr<platform::SentMessage>> unanswered;
  {
    const auto locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window) return;
    // Takes the messages that other threads sent to this window and that have no answer yet.
    // ExistingQueue is used so that cleaning up does not create a queue.
    if (auto* queue = manager.ExistingQueue(locked, window->threadId)) unanswered = queue->Forget(hwnd);
    manager.Erase(locked, hwnd);
  }
  // The senders get 0 as their result, so they are not left waiting for a window that no longer
  // exists. This happens after the lock's scope has closed.
  platform::AnswerWithZero(manager, unanswered);
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* lpwcx) {
  if (lpwcx == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& manager = WindowManager::Current();
  const DWORD process = manager.GetProcesses().CurrentId();
  const auto locked = manager.Lock();
  return manager.Classes(locked).Register(*lpwcx, process);
}

ATOM RegisterClassW(const WNDCLASSW* lpWndClass) {
  if (lpWndClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Fills the larger structure by position, with null as the small icon, so both ways of
  // registering go through the same checks.
  const WNDCLASSEXW extended{sizeof(WNDCLASSEXW), lpWndClass->style, lpWndClass->lpfnWndProc, lpWndClass->cbClsExtra,
                             lpWndClass->cbWndExtra, lpWndClass->hInstance, lpWndClass->hIcon, lpWndClass->hCursor,
                             lpWndClass->hbrBackground, lpWndClass->lpszMenuName, lpWndClass->lpszClassName, nullptr};
  return RegisterClassExW(&extended);
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
  (void)hInstance;
  auto& manager = WindowManager::Current();
  const DWORD process = manager.GetProcesses().CurrentId();
  const auto locked = manager.Lock();
  auto windowClass = manager.Classes(locked).Find(lpClassName, process);
  // Find also returns global classes, which may belong to another program. Such a class is
  // reported as nonexistent and left alone.
  if (!windowClass || windowClass->processId != process) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The check and the removal share one lock, so no window of this class can be created between
  // them.
  if (manager.HasWindowsOfClass(locked, *windowClass)) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  manager.Classes(locked).Remove(windowClass);
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
  (void)hInstance;
  if (lpwcx == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& manager = WindowManager::Current();
  const DWORD process = manager.GetProcesses().CurrentId();
  const auto locked = manager.Lock();
  // Sees what the calling program sees, global classes included. The class name handed back below
  // is the caller's own pointer, so it is valid only as long as the caller keeps it.
  auto c = manager.Classes(locked).Find(lpszClass, process);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *lpwcx = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style,      c->proc,       c->classExtra,
                       c->windowExtra,      c->instance,   c->icon,       c->cursor,
                       c->background,       nullptr,       lpszClass,     c->smallIcon};
  return TRUE;
}

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  // The window enters the table under the lock, and then its messages are sent without it. From
  // the first message on, a handler may destroy the window, so later steps go by handle and look
  // it up again.
  auto& manager = WindowManager::Current();
  const DWORD thread = GetCurrentThreadId();
  const DWORD process = manager.GetProcesses().CurrentId();
  HWND hwnd = nullptr;
  {
    const auto locked = manager.Lock();
    auto windowClass = manager.Classes(locked).Find(lpClassName, process);
    if (!windowClass) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // FindOrFail has set the last error. The parent cannot vanish before Insert links the child to
    // it, because the lock is held until then.
    if (hWndParent != nullptr && !manager.FindOrFail(locked, hWndParent)) return nullptr;
    const bool child = (dwStyle & WS_CHILD) != 0;
    if (child && hWndParent == nullptr) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    auto window = std::make_shared<Window>();
    window->windowClass = windowClass;
    window->threadId = thread;
    window->processId = process;
    // A child hangs below the given window and has no owner. Any other window hangs below the
    // desktop, and the given window, raised to its top-level ancestor, becomes the owner.
    window->parent = child ? hWndParent : manager.Desktop();
    window->owner = child ? nullptr : manager.TopLevelOf(locked, hWndParent);
    window->style = dwStyle & ~WS_VISIBLE;  // shown once created
    window->exStyle = dwExStyle;
    // For a child the menu argument carries its control id, which GetDlgItem searches for.
    window->id = child ? reinterpret_cast<LONG_PTR>(hMenu) : 0;
    window->instance = hInstance;
    window->proc = windowClass->proc;
    window->rect = InitialRect(manager, child, X, Y, nWidth, nHeight);
    // The size is fixed here from the class and the bytes start at zero; SetWindowLongPtrW can
    // only reach offsets inside it.
    window->extraBytes.assign(static_cast<std::size_t>(windowClass->windowExtra), 0);
    hwnd = manager.Insert(locked, std::move(window));
    // Makes sure the thread has a queue. When it is new, this also arranges for the thread's
    // windows to be erased when the thread ends.
    manager.Queue(locked, thread);
  }
  // Carries the caller's arguments unchanged, so the procedure may see CW_USEDEFAULT and not the
  // computed rectangle. The order is positional: height before width, and Y before X.
  CREATESTRUCTW create{lpParam, hInstance,   hMenu,       hWndParent, nHeight, nWidth,
                       Y,       X,           static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
  // If the hooks refuse, WM_NCCREATE is not sent at all. Either refusal skips WM_DESTROY and sends
  // only WM_NCDESTROY.
  if (platform::Machine::Current().Get<platform::Hooks>().RefuseCreation(hwnd, create) ||
      platform::CallProcedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == FALSE) {
    SendNcDestroy(manager, hwnd);
    return nullptr;
  }
  // By now the window counts as created, so -1 takes the full path through DestroyWindow, with
  // WM_DESTROY included.
  if (platform::CallProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RECT client{};
  POINT origin{};
  {
    const auto locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window) return nullptr;  // destroyed while being created
    client = manager.ClientRect(locked, *window);
    origin = manager.ClientOriginInParent(locked, *window);
  }
  platform::Notify(hwnd, WM_SIZE, SIZE_RESTORED, platform::SizeParam(client));
  platform::Notify(hwnd, WM_MOVE, 0, platform::MoveParam(origin));
  // WS_VISIBLE was held back from the stored style, so ShowWindow performs the real change from
  // hidden to shown. Children are shown without being activated.
  if ((dwStyle & WS_VISIBLE) != 0) ShowWindow(hwnd, (dwStyle & WS_CHILD) != 0 ? SW_SHOWNA : SW_SHOW);
  // Handlers of the last messages may have destroyed the window, and the caller must not receive a
  // dead handle.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  auto& manager = WindowManager::Current();
  std::vector<HWND> owned;
  {
    const auto locked = manager.Lock();
    auto window = manager.FindOrFail(locked, hWnd);
    if (!window) return FALSE;
    // Only the thread that created a window may destroy it.
    if (window->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A handler may call DestroyWindow again for the same window; the outer call is already doing
    // the work.
    if (window->destroying) return TRUE;
    window->destroying = true;
    // Owned windows of other threads are left out, since the recursive call would refuse them.
    // Handles are collected first because destroying windows changes the top-level list.
    for (HWND top : manager.TopLevel(locked))
      if (auto w = manager.Find(locked, top); w && w->owner == hWnd && w->threadId == window->threadId)
        owned.push_back(top);
  }
  for (HWND w : owned) DestroyWindow(w);
  platform::LoseActivation(manager, hWnd);
  {
    const auto locked = manager.Lock();
    // Looked up again because destroying the owned windows ran handlers that may have removed this
    // one.
    if (auto window = manager.Find(locked, hWnd)) window->style &= ~WS_VISIBLE;
    HWND& capture = manager.Inputs(locked).capture;
    // The mouse capture is dropped if it lies anywhere in the tree about to go, before WM_DESTROY
    // is sent.
    if (capture == hWnd || manager.IsDescendant(locked, hWnd, capture)) capture = nullptr;
  }
  SendDestroy(manager, hWnd);
  SendNcDestroy(manager, hWnd);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  // Stays true during destruction until Erase removes the handle. Other threads may change the
  // answer as soon as the lock is released.
  return manager.Find(locked, hWnd) ? TRUE : FALSE;
}
