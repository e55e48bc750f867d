/*
 * Keeps the table of windows, their tree and stacking order, and the message queue of each thread.
 * Windows refer to each other by handle, and each step up or down the tree is a lookup in that
 * table. Each parent's child list runs from front to back, and hit-testing, painting and
 * enumeration rely on that order. Methods that take a `Locked` expect the caller to hold the
 * manager's lock, so several calls can form one step. When a thread ends, its windows and queue
 * are removed through a shared lifeline that also copes with the manager being destroyed first.
 */
#include "platform/user/WindowManager.h"

#include <algorithm>
#include <tuple>

#include "win/errors.h"
#include "win/kernel.h"
#include "win/text.h"

namespace platform {

WindowManager::WindowManager(Machine& machine)
    : kernel_(machine.Get<Kernel>()),
      clock_(machine.Get<MachineClock>()),
      processes_(machine.Get<Processes>()),
      screen_(machine.Get<Screen>()) {
  // The desktop is the root of the tree, so it is built by hand: Insert would look for a parent to
  // place it under. Its class is made here too and is not entered in the class table.
  auto desktopClass = std::make_shared<WindowClass>();
  desktopClass->name = u"#32769";
  auto desktop = std::make_shared<Window>();
  desktop->windowClass = desktopClass;
  desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  desktop->parent = nullptr;
  // Handles are numbers rising in steps of 4, not addresses; the desktop takes the first.
  desktop_ = reinterpret_cast<HWND>(nextHandle_);
  nextHandle_ += 4;
  desktop->handle = desktop_;
  windows_.emplace(reinterpret_cast<UINT_PTR>(desktop_), std::move(desktop));
}

// One per thread: at the thread's end, every machine the thread made a queue on lets the
// thread's windows go.
class WindowManager::ThreadEnd {
 public:
  // Runs at thread exit, perhaps after a manager has gone. An expired lifeline is skipped, and
  // `alive` is tested under the mutex because the manager may be destroyed just after the weak
  // pointer was locked. Holding the mutex during EndThread makes the destructor wait for it.
  ~ThreadEnd() {
    for (auto& [weak, manager, thread] : registrations_) {
      auto lifeline = weak.lock();
      if (!lifeline) continue;
      std::lock_guard<std::mutex> lock(lifeline->mutex);
      if (lifeline->alive) manager->EndThread(thread);
    }
  }
  void Register(const std::shared_ptr<Lifeline>& lifeline, WindowManager* manager, DWORD thread) {
    registrations_.emplace_back(lifeline, manager, thread);
  }

 private:
  // The manager pointer is raw and may dangle; it is used only once the lifeline beside it is
  // known to be alive.
  std::vector<std::tuple<std::weak_ptr<Lifeline>, WindowManager*, DWORD>> registrations_;
};

// Waits for an EndThread in progress, then marks the manager dead so that threads ending later
// leave it alone.
WindowManager::~WindowManager() {
  std::lock_guard<std::mutex> lock(lifeline_->mutex);
  lifeline_->alive = false;
}

// Sends no WM_DESTROY or WM_NCDESTROY, as the thread that would handle them is ending; the windows
// are simply erased.
void WindowManager::EndThread(DWORD threadId) {
  {
    const Locked locked = Lock();
    const std::vector<HWND> windows = WindowsOf(locked, threadId);
    // WindowsOf lists parents before children, so walking it backwards removes the deepest first:
    // A, its child B, then C are erased as C, B, A.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) Erase(locked, *it);  // children first
    // Threads still waiting for an answer from this one get 0.
    for (const auto& sent : DropQueue(locked, threadId)) {
      sent->result = 0;
      sent->done = true;
    }
  }
  // Called after the lock's scope has closed; the waiters then find their messages marked done.
  kernel_.WakeWaiters();
}

WindowManager& WindowManager::Current() { return Machine::Current().Get<WindowManager>(); }

void WindowManager::SetPostLimit(std::size_t limit) {
  const Locked locked = Lock();
  postLimit_ = limit;
}

// The shared pointer keeps the window's data alive for its holder even if the handle is erased
// meanwhile.
std::shared_ptr<Window> WindowManager::Find(const Locked&, HWND hwnd) const {
  auto it = windows_.find(reinterpret_cast<UINT_PTR>(hwnd));
  return it == windows_.end() ? nullptr : it->second;
}

std::shared_ptr<Window> WindowManager::FindOrFail(const Locked& locked, HWND hwnd) const {
  auto window = Find(locked, hwnd);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

bool WindowManager::HasWindowsOfClass(const Locked&, const WindowClass& windowClass) const {
  // Compares the class object itself and not its name, since two programs may each have a class of
  // the same name.
  return std::any_of(windows_.begin(), windows_.end(),
                     [&](const auto& entry) { return entry.second->windowClass.get() == &windowClass; });
}

// Creates the queue on first use. Queues are held by pointer, so the returned reference survives
// the map growing and ends only with DropQueue.
MessageQueue& WindowManager::Queue(const Locked&, DWORD threadId) {
  auto& queue = queues_[threadId];
  if (!queue) {
    queue = std::make_unique<MessageQueue>(threadId);
    // A thread_local object belongs to the running thread, so it can watch only that thread's end.
    // For this reason nothing is registered when the queue is made for a different thread.
    if (threadId == GetCurrentThreadId()) {
      thread_local ThreadEnd threadEnd;
      threadEnd.Register(lifeline_, this, threadId);
    }
  }
  return *queue;
}

MessageQueue* WindowManager::ExistingQueue(const Locked&, DWORD threadId) {
  auto it = queues_.find(threadId);
  return it == queues_.end() ? nullptr : it->second.get();
}

// The caller takes over the unanswered messages and must complete them, as EndThread does, or
// their senders keep waiting.
std::vector<std::shared_ptr<SentMessage>> WindowManager::DropQueue(const Locked&, DWORD threadId) {
  auto it = queues_.find(threadId);
  if (it == queues_.end()) return {};
  auto unanswered = it->second->ForgetAll();
  queues_.erase(it);
  return unanswered;
}

HWND WindowManager::Insert(const Locked& locked, std::shared_ptr<Window> window) {
  const HWND hwnd = reinterpret_cast<HWND>(nextHandle_);
  nextHandle_ += 4;
  window->handle = hwnd;
  // Taken before the pointer is moved away; the table then owns the object, so the reference stays
  // valid.
  Window& inserted = *window;
  windows_.emplace(reinterpret_cast<UINT_PTR>(hwnd), std::move(window));
  // A child's parent must already be in the table. New children go behind their siblings, while
  // new top-level windows go in front of the others of their kind.
  if (inserted.IsChild())
    Find(locked, inserted.parent)->children.push_back(hwnd);
  else
    Restack(locked, inserted, HWND_TOP);
  return hwnd;
}

// Removes a single window and leaves its children alone, so callers erase those first. An unknown
// handle is ignored.
void WindowManager::Erase(const Locked& locked, HWND hwnd) {
  auto window = Find(locked, hwnd);
  if (!window) return;
  if (auto parent = Find(locked, window->parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  }
  // Shared input state must not keep a handle that no longer names a window.
  if (input_.foreground == hwnd) input_.foreground = nullptr;
  if (input_.capture == hwnd) input_.capture = nullptr;
  windows_.erase(reinterpret_cast<UINT_PTR>(hwnd));
}

void WindowManager::Restack(const Locked& locked, Window& window, HWND insertAfter) {
  auto parent = Find(locked, window.parent);
  if (!parent || insertAfter == window.handle) return;  // after itself: where it stands
  auto& siblings = parent->children;
  // Taken out before the new place is computed, so the positions below refer to the list without
  // this window.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
  const bool topLevel = window.parent == desktop_;
  if (topLevel && insertAfter == HWND_TOPMOST) window.exStyle |= WS_EX_TOPMOST;
  if (topLevel && (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM)) window.exStyle &= ~WS_EX_TOPMOST;
  auto isTopmost = [this, &locked](HWND h) {
    auto w = Find(locked, h);
    return w && (w->exStyle & WS_EX_TOPMOST) != 0;
  };
  // Position 0 holds for children and topmost windows brought to the front. Another top-level
  // window goes behind the topmost ones: with T topmost in [T, A, B], C at HWND_TOP gets index 1,
  // giving [T, C, A, B]. An `insertAfter` that is no sibling is treated like HWND_TOP.
  std::size_t at = 0;
  if (insertAfter == HWND_BOTTOM) {
    at = siblings.size();
  } else if (auto it = std::find(siblings.begin(), siblings.end(), insertAfter); it != siblings.end()) {
    at = static_cast<std::size_t>(it - siblings.begin()) + 1;
  } else if (topLevel && (window.exStyle & WS_EX_TOPMOST) == 0) {
    at = static_cast<std::size_t>(std::count_if(siblings.begin(), siblings.end(), isTopmost));
  }
  // The place asked for may break the topmost rule, so top-level windows are partitioned again.
  // Topmost U placed after A in [T, A, B] first gives [T, A, U, B], then [T, U, A, B]; the order
  // within each group is kept.
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), window.handle);
  // Topmost windows always stand above the others.
  if (topLevel) std::stable_partition(siblings.begin(), siblings.end(), isTopmost);
}

bool WindowManager::IsDescendant(const Locked& locked, HWND ancestor, HWND hwnd) const {
  // Follows parents, not owners, and a window is not its own descendant. An unknown or null `hwnd`
  // gives false.
  for (auto window = Find(locked, hwnd); window && window->parent != nullptr; window = Find(locked, window->parent))
    if (window->parent == ancestor) return true;
  return false;
}

bool WindowManager::ShownOnScreen(const Locked& locked, const Window& window) const {
  for (const Window* w = &window; w != nullptr;) {
    if (!w->Visible()) return false;
    auto parent = Find(locked, w->parent);
    // The local pointer is released at the end of each round, but the table still holds the window
    // while the lock is held.
    w = parent.get();
  }
  return true;
}

HWND WindowManager::TopLevelOf(const Locked& locked, HWND hwnd) const {
  auto window = Find(locked, hwnd);
  while (window && window->parent != nullptr && window->parent != desktop_) window = Find(locked, window->parent);
  // The desktop, an unknown handle and null all give null, which callers use as "no owner".
  return window && window->handle != desktop_ ? window->handle : nullptr;
}

RECT WindowManager::ScreenRect(const Locked& locked, const Window& window) const {
  if (window.handle == desktop_) {
    const SIZE size = screen_.Size();
    return RECT{0, 0, size.cx, size.cy};
  }
  // A child's rectangle is relative to its parent's client area. With the parent at 100, 100 and
  // frame insets of 8 and 31, a child at 10, 20 lands at 118, 151. ClientOrigin calls back here
  // for the parent, one level up each time, until a top-level window is reached.
  RECT rect = window.rect;
  if (auto parent = Find(locked, window.parent); parent && parent->handle != desktop_) {
    const POINT origin = ClientOrigin(locked, *parent);
    OffsetRect(&rect, origin.x, origin.y);
  }
  return rect;
}

POINT WindowManager::ClientOrigin(const Locked& locked, const Window& window) const {
  const RECT rect = ScreenRect(locked, window);
  if (window.handle == desktop_) return POINT{0, 0};
  const RECT insets = screen_.FrameInsets(window.style, window.exStyle);
  return POINT{rect.left + insets.left, rect.top + insets.top};
}

POINT WindowManager::ClientOriginInParent(const Locked& locked, const Window& window) const {
  POINT origin = ClientOrigin(locked, window);
  // A top-level window keeps its screen coordinates, as the desktop's origin is 0, 0.
  if (auto parent = Find(locked, window.parent); parent && parent->handle != desktop_) {
    const POINT parentOrigin = ClientOrigin(locked, *parent);
    origin.x -= parentOrigin.x;
    origin.y -= parentOrigin.y;
  }
  return origin;
}

RECT WindowManager::ClientRect(const Locked& locked, const Window& window) const {
  const RECT rect = window.handle == desktop_ ? ScreenRect(locked, window) : window.rect;
  const RECT insets = window.handle == desktop_ ? RECT{} : screen_.FrameInsets(window.style, window.exStyle);
  // A window smaller than its frame gets an empty client area: 100 by 30 with insets of 8, 31, 8
  // and 8 gives 84 by 0.
  const LONG width = std::max<LONG>(0, rect.right - rect.left - insets.left - insets.right);
  const LONG height = std::max<LONG>(0, rect.bottom - rect.top - insets.top - insets.bottom);
  return RECT{0, 0, width, height};
}

namespace {

bool InShape(const Window& window, POINT windowPoint) {
  // Without a shape the whole rectangle counts. With one, the point, measured from the window's
  // top left corner, must lie in one of its rectangles, so an empty shape is never hit.
  if (!window.shape) return true;
  return std::any_of(window.shape->begin(), window.shape->end(),
                     [&](const RECT& r) { return PtInRect(&r, windowPoint) != FALSE; });
}

}  // namespace

// Goes down one level at a time, taking the frontmost window that accepts the point, and stops
// when no child does. A child is considered only where its parent was hit. Null means that no
// top-level window is there.
HWND WindowManager::WindowAt(const Locked& locked, POINT screenPoint) const {
  HWND found = nullptr;
  const std::vector<HWND>* level = &Find(locked, desktop_)->children;
  for (bool descended = true; descended;) {
    descended = false;
    for (HWND h : *level) {
      auto w = Find(locked, h);
      if (!w || !w->Visible()) continue;
      const RECT r = ScreenRect(locked, *w);
      if (!PtInRect(&r, screenPoint) || !InShape(*w, POINT{screenPoint.x - r.left, screenPoint.y - r.top})) continue;
      // A transparent child is passed over, so a sibling behind it can still be hit.
      if (w->IsChild() && w->windowClass->transparentToMouse != nullptr && w->windowClass->transparentToMouse(w->style))
        continue;
      // A disabled child passes the mouse to its parent; a disabled top-level window takes it.
      if (!w->Enabled() && w->IsChild()) break;
      found = h;
      // Changing `level` inside its own loop works only because the break follows at once.
      level = &w->children;
      descended = true;
      break;
    }
  }
  return found;
}

const std::vector<HWND>& WindowManager::TopLevel(const Locked& locked) const {
  // This is the live list: callers must copy it before they release the lock or change the
  // stacking order.
  return Find(locked, desktop_)->children;
}

void WindowManager::CollectPaintable(const Locked& locked, HWND hwnd, DWORD threadId, const MessageFilter& filter,
                                     HWND& found) const {
  auto window = Find(locked, hwnd);
  // A hidden window hides its whole subtree, so nothing below it is painted. The test of `found`
  // ends the search after the first hit.
  if (!window || !window->Visible() || found != nullptr) return;
  if (window->threadId == threadId && window->needsPaint && filter.Accepts(hwnd, WM_PAINT)) {
    found = hwnd;
    return;
  }
  // Windows of other threads are searched too, because their children may belong to this one.
  for (HWND child : window->children) CollectPaintable(locked, child, threadId, filter, found);
}

HWND WindowManager::PaintWindow(const Locked& locked, DWORD threadId, const MessageFilter& filter) const {
  HWND found = nullptr;
  // Front windows come before those behind them, and a parent before its children.
  for (HWND top : TopLevel(locked)) CollectPaintable(locked, top, threadId, filter, found);
  return found;
}

std::vector<HWND> WindowManager::WindowsOf(const Locked& locked, DWORD threadId) const {
  std::vector<HWND> result;
  const std::vector<HWND>& top = TopLevel(locked);
  // Uses a stack in place of recursion. Lists are pushed in reverse so that the front window is
  // popped first; each parent therefore comes out before its children, which EndThread depends on.
  std::vector<HWND> pending(top.rbegin(), top.rend());
  while (!pending.empty()) {
    const HWND h = pending.back();
    pending.pop_back();
    auto w = Find(locked, h);
    if (!w) continue;
    if (w->threadId == threadId) result.push_back(h);
    pending.insert(pending.end(), w->children.rbegin(), w->children.rend());
  }
  return result;
}

MessageMoment WindowManager::Now(const Locked&) const { return MessageMoment{clock_.Uptime(), input_.cursor}; }

UINT WindowManager::RegisterMessage(const Locked&, std::u16string_view name) {
  // The upper-case form is the key, so "MyMessage" and "MYMESSAGE" get the same id.
  std::u16string key(name);
  CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  auto it = registeredMessages_.find(key);
  if (it != registeredMessages_.end()) return it->second;
  // Ids end at 0xFFFF. Once they run out, new names fail with 0, while names already registered
  // are still found above.
  if (nextRegisteredMessage_ > 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const UINT id = nextRegisteredMessage_++;
  registeredMessages_.emplace(std::move(key), id);
  return id;
}

}  // namespace platform
