// The machine's windows: the table that maps HWND values to windows, the window tree and its Z
// order, the registered classes, one message queue per thread, and the machine-wide input state
// (foreground window, mouse capture, cursor, keys).
//
// One lock guards all of it, and the types say so: Lock() is the only way to a `Locked`, and
// every member that reads or changes the guarded state takes one. Window procedures are never
// called under the lock, and no kernel call that takes the kernel's state lock is made under
// it: the kernel tests message-wait conditions under its state lock, and those take this lock.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/machine/Machine.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Processes.h"
#include "platform/user/Screen.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClasses.h"

namespace platform {

class WindowManager : public Machine::Component {
 public:
  static constexpr std::size_t kDefaultPostLimit = 10000;

  explicit WindowManager(Machine& machine);
  // Waits for a thread that is ending on this machine to finish letting its windows go.
  ~WindowManager() override;
  static WindowManager& Current();

  // Proof that the caller holds the lock, for as long as it lives.
  class [[nodiscard]] Locked {
   public:
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    friend class WindowManager;
    explicit Locked(std::mutex& mutex) : guard_(mutex) {}
    std::lock_guard<std::mutex> guard_;
  };

  // The machine-wide input state.
  struct InputState {
    HWND foreground = nullptr;
    HWND capture = nullptr;
    POINT cursor{};
    HCURSOR shape = nullptr;  // SetCursor's
    std::array<BYTE, 256> keys{};  // as they are now: 0x80 down, 0x01 toggled
  };

  Locked Lock() { return Locked(mutex_); }

  Kernel& GetKernel() { return kernel_; }
  MachineClock& Clock() { return clock_; }
  Processes& GetProcesses() { return processes_; }
  Screen& GetScreen() { return screen_; }
  // Made with the manager and never changed, so it needs no lock.
  HWND Desktop() const { return desktop_; }

  // Test control: how many posted messages one queue holds.
  void SetPostLimit(std::size_t limit);

  // Runs `use` on the window a handle names, under the lock, as use(window) or, when it takes
  // them, use(locked, window); false, with ERROR_INVALID_WINDOW_HANDLE, when the handle names none.
  template <class F>
  bool WithWindow(HWND hwnd, F&& use) {
    const Locked locked = Lock();
    auto window = FindOrFail(locked, hwnd);
    if (!window) return false;
    if constexpr (std::is_invocable_v<F&, const Locked&, Window&>)
      use(locked, *window);
    else
      use(*window);
    return true;
  }

  std::size_t PostLimit(const Locked&) const { return postLimit_; }
  InputState& Inputs(const Locked&) { return input_; }

  // The window a handle names (the desktop included); null for any other value. The Or-Fail
  // form sets ERROR_INVALID_WINDOW_HANDLE.
  std::shared_ptr<Window> Find(const Locked&, HWND hwnd) const;
  std::shared_ptr<Window> FindOrFail(const Locked&, HWND hwnd) const;
  WindowClasses& Classes(const Locked&) { return classes_; }
  bool HasWindowsOfClass(const Locked&, const WindowClass& windowClass) const;

  // The queue of a thread, made on first use; ExistingQueue gives null for a thread without one.
  // A thread that made its own queue lets its windows go when it ends, as Windows does: they go
  // without messages (nothing is left to answer them) and messages sent to it answer 0. A queue
  // is used only while the lock that found it is held.
  MessageQueue& Queue(const Locked&, DWORD threadId);
  MessageQueue* ExistingQueue(const Locked&, DWORD threadId);
  // The thread is gone: its queue goes and the messages sent to it are returned unanswered.
  std::vector<std::shared_ptr<SentMessage>> DropQueue(const Locked&, DWORD threadId);

  // Gives the window a handle and puts it in its parent's children: a top-level window at the
  // top of its band (topmost or not), a child at the bottom, as dialog controls stand in
  // creation order.
  HWND Insert(const Locked&, std::shared_ptr<Window> window);
  // Takes a destroyed window out of the tree and the table; its handle names nothing from now on.
  void Erase(const Locked&, HWND hwnd);
  // Moves a window in its parent's Z order (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
  // HWND_NOTOPMOST or a sibling to follow).
  void Restack(const Locked&, Window& window, HWND insertAfter);

  bool IsDescendant(const Locked&, HWND ancestor, HWND hwnd) const;
  // The window and every parent are shown.
  bool ShownOnScreen(const Locked&, const Window& window) const;
  // The top-level window a window belongs to (itself for a top-level window).
  HWND TopLevelOf(const Locked&, HWND hwnd) const;
  // Geometry, in screen coordinates.
  RECT ScreenRect(const Locked&, const Window& window) const;
  POINT ClientOrigin(const Locked&, const Window& window) const;
  // The client area's origin in the parent's client coordinates (screen ones for a top-level
  // window), as WM_MOVE reports it.
  POINT ClientOriginInParent(const Locked&, const Window& window) const;
  // The client area in the window's own client coordinates.
  RECT ClientRect(const Locked&, const Window& window) const;
  // The deepest shown and enabled window under a screen point; null when there is none.
  HWND WindowAt(const Locked&, POINT screenPoint) const;
  // Top-level windows from the top of the Z order down.
  const std::vector<HWND>& TopLevel(const Locked&) const;
  // Windows of a thread that wait for WM_PAINT, parents before children.
  HWND PaintWindow(const Locked&, DWORD threadId, const MessageFilter& filter) const;
  // Every window of a thread, parents before children.
  std::vector<HWND> WindowsOf(const Locked&, DWORD threadId) const;

  // The current moment for messages (uptime and cursor).
  MessageMoment Now(const Locked&) const;

  UINT RegisterMessage(const Locked&, std::u16string_view name);

 private:
  // Outlives the manager as long as an ending thread needs it; `alive` is cleared (under `mutex`)
  // when the manager goes.
  struct Lifeline {
    std::mutex mutex;
    bool alive = true;
  };
  class ThreadEnd;

  void CollectPaintable(const Locked& locked, HWND hwnd, DWORD threadId, const MessageFilter& filter,
                        HWND& found) const;
  // The calling thread ends: its windows and queue go.
  void EndThread(DWORD threadId);

  std::shared_ptr<Lifeline> lifeline_ = std::make_shared<Lifeline>();
  Kernel& kernel_;
  MachineClock& clock_;
  Processes& processes_;
  Screen& screen_;

  mutable std::mutex mutex_;
  std::size_t postLimit_ = kDefaultPostLimit;
  std::unordered_map<UINT_PTR, std::shared_ptr<Window>> windows_;
  UINT_PTR nextHandle_ = 0x00010010;
  HWND desktop_ = nullptr;
  WindowClasses classes_;
  std::unordered_map<DWORD, std::unique_ptr<MessageQueue>> queues_;
  std::map<std::u16string, UINT> registeredMessages_;  // upper-cased names
  UINT nextRegisteredMessage_ = 0xC000;
  InputState input_;
};

}  // namespace platform
