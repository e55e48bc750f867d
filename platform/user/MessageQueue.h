// One thread's message queue: posted messages, input, messages sent from other threads, the
// quit request and the thread's timers, with the thread's own input state (active and focus
// windows, keys as of the last message taken).
//
// Not thread-safe by itself: the window manager's lock guards every queue.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/kernel/MachineClock.h"
#include "win/user.h"

namespace platform {

// A message sent from another thread, answered by the receiving thread.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  bool ansi = false;  // sent through SendMessageA
  // A call into the receiving thread (a COM call into its apartment) instead of a message: run
  // where a sent message would be handled. `ran` tells a run call from one dropped unanswered.
  std::function<LRESULT()> task;
  bool ran = false;
};

// Which messages a retrieval accepts.
struct MessageFilter {
  std::function<bool(HWND)> window;  // null accepts every window and thread message
  UINT first = 0;
  UINT last = 0;

  bool Accepts(HWND hwnd, UINT message) const;
};

// The moment a message is made: machine uptime and where the cursor is.
struct MessageMoment {
  MachineClock::Duration uptime{};
  POINT cursor{};
  DWORD Tick() const;
};

class MessageQueue {
 public:
  enum class Source { None, Posted, Input, Quit, Paint, Timer };

  explicit MessageQueue(DWORD threadId) : threadId_(threadId) {}
  DWORD ThreadId() const { return threadId_; }

  // Posted messages; false when `limit` messages already wait.
  bool Post(const MSG& message, std::size_t limit);
  void PostInput(const MSG& message);
  void PostQuit(int exitCode);

  // Messages sent from other threads, oldest first.
  void Receive(std::shared_ptr<SentMessage> sent);
  std::shared_ptr<SentMessage> TakeSent();
  bool HasSent() const { return !sent_.empty(); }

  // Timers. A window timer is named by its window and id; a thread timer (null window) gets an
  // id of the queue's choosing unless `id` names one it has already.
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc, MachineClock::Duration now);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  bool HasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
  std::optional<MachineClock::Duration> NextTimerDue() const;

  // Everything waiting for a window that is being destroyed goes; the sent messages are
  // returned so that their senders can be answered.
  std::vector<std::shared_ptr<SentMessage>> Forget(HWND hwnd);
  // The thread is gone: every message sent to it is returned unanswered.
  std::vector<std::shared_ptr<SentMessage>> ForgetAll();

  // Takes (or, without `remove`, looks at) the next message the filter accepts: posted
  // messages, input, the quit request, then WM_PAINT for the window `paintWindow` names and
  // WM_TIMER, which are made only when nothing else waits. A WM_PAINT stays until its window
  // is validated; a WM_TIMER taken restarts its timer, so ticks never pile up.
  Source Take(const MessageFilter& filter, bool remove, const MessageMoment& now,
              const std::function<HWND(const MessageFilter&)>& paintWindow, MSG& out);

  // QS_ bits of what waits now, and of what arrived since the thread last looked.
  DWORD Present(const MessageMoment& now, bool paintPending) const;
  DWORD Arrived(const MessageMoment& now, bool paintPending) const;
  void ClearArrived() { arrived_ = 0; }

  // The thread's input state.
  HWND focus = nullptr;
  HWND active = nullptr;
  int sendsBeingHandled = 0;  // messages from other threads being handled now
  POINT lastMessagePos{};
  DWORD lastMessageTime = 0;
  std::array<BYTE, 256> keys{};  // as of the last input message taken: 0x80 down, 0x01 toggled

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    MachineClock::Duration period;
    MachineClock::Duration due;
    TIMERPROC proc;
  };

  static DWORD InputBits(UINT message);
  bool TakeFrom(std::deque<MSG>& list, const MessageFilter& filter, bool remove, MSG& out);
  bool TakeTimer(const MessageFilter& filter, bool remove, const MessageMoment& now, MSG& out);

  DWORD threadId_;
  std::deque<MSG> posted_;
  std::deque<MSG> input_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::vector<Timer> timers_;
  bool quit_ = false;
  int quitCode_ = 0;
  DWORD arrived_ = 0;
  UINT_PTR nextThreadTimer_ = 1;
};

}  // namespace platform
