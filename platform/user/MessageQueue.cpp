/*
 * Holds what waits for one thread and decides the order in which it is handed out. Posted, input
 * and sent messages keep their order of arrival and mark bits in arrived_, while quitting is a
 * single flag and WM_PAINT and WM_TIMER are built inside Take. Sent messages leave through
 * TakeSent, apart from Take. Nothing here wakes a waiting thread; that is left to the caller.
 */
#include "platform/user/MessageQueue.h"

#include <algorithm>
#include <chrono>

namespace platform {

bool MessageFilter::Accepts(HWND hwnd, UINT message) const {
  if (window && !window(hwnd)) return false;
  // Two zeros mean no range at all; otherwise both ends are included.
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

// Cut to 32 bits, so it starts again from 0 after about 49.7 days.
DWORD MessageMoment::Tick() const {
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(uptime).count());
}

namespace {
// A window timer answers with its own id (never 0, which means failure); a thread timer with
// the id chosen for it.
UINT_PTR TimerResult(HWND hwnd, UINT_PTR id) { return (hwnd != nullptr && id == 0) ? 1 : id; }
}  // namespace

DWORD MessageQueue::InputBits(UINT message) {
  // Tested first because WM_MOUSEMOVE lies inside the mouse range below and would count as a
  // button.
  if (message == WM_MOUSEMOVE) return QS_MOUSEMOVE;
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return QS_MOUSEBUTTON;
  return QS_KEY;
}

bool MessageQueue::Post(const MSG& message, std::size_t limit) {
  // Only posted messages count against the limit; input and sent messages are taken in regardless.
  if (posted_.size() >= limit) return false;
  posted_.push_back(message);
  arrived_ |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  return true;
}

void MessageQueue::PostInput(const MSG& message) {
  input_.push_back(message);
  arrived_ |= InputBits(message.message);
}

// A second call before the first is taken replaces the exit code, and still only one WM_QUIT comes
// out.
void MessageQueue::PostQuit(int exitCode) {
  quit_ = true;
  quitCode_ = exitCode;
  arrived_ |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

void MessageQueue::Receive(std::shared_ptr<SentMessage> sent) {
  sent_.push_back(std::move(sent));
  arrived_ |= QS_SENDMESSAGE;
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent() {
  if (sent_.empty()) return nullptr;
  auto sent = std::move(sent_.front());
  sent_.pop_front();
  return sent;
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc, MachineClock::Duration now) {
  elapseMs = std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const MachineClock::Duration period = std::chrono::milliseconds(elapseMs);
  // Setting a known timer again replaces its period and procedure and restarts it. A thread timer
  // asked for with id 0 matches nothing, so each such call makes a new one.
  auto existing = std::find_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && (hwnd || id != 0); });
  if (existing != timers_.end()) {
    existing->period = period;
    existing->due = now + period;
    existing->proc = proc;
    return TimerResult(hwnd, id);
  }
  if (hwnd == nullptr) {
    while (nextThreadTimer_ == 0 || HasTimer(nullptr, nextThreadTimer_, nullptr)) ++nextThreadTimer_;
    // The caller's id is dropped for a new thread timer: asking for 77 on a fresh queue returns 1.
    // The loop above passes over 0 and ids in use, which matters once the counter wraps.
    id = nextThreadTimer_++;
  }
  timers_.push_back(Timer{hwnd, id, period, now + period, proc});
  return TimerResult(hwnd, id);
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

// A null procedure matches whatever procedure the timer has.
bool MessageQueue::HasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && (proc == nullptr || t.proc == proc);
  });
}

// The earliest time may already have passed; no value means there are no timers.
std::optional<MachineClock::Duration> MessageQueue::NextTimerDue() const {
  std::optional<MachineClock::Duration> next;
  for (const Timer& t : timers_)
    if (!next || t.due < *next) next = t.due;
  return next;
}

std::vector<std::shared_ptr<SentMessage>> MessageQueue::Forget(HWND hwnd) {
  auto forWindow = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(), forWindow), posted_.end());
  input_.erase(std::remove_if(input_.begin(), input_.end(), forWindow), input_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                timers_.end());
  std::vector<std::shared_ptr<SentMessage>> unanswered;
  for (auto it = sent_.begin(); it != sent_.end();) {
    // Tasks stay in the queue: they are calls into the thread and must still run after the window
    // is gone.
    if ((*it)->hwnd == hwnd && !(*it)->task) {
      unanswered.push_back(std::move(*it));
      it = sent_.erase(it);
    } else {
      ++it;
    }
  }
  if (focus == hwnd) focus = nullptr;
  if (active == hwnd) active = nullptr;
  return unanswered;
}

// The sent messages are copied out before the lists are cleared, tasks among them this time, so
// each sender can still be answered.
std::vector<std::shared_ptr<SentMessage>> MessageQueue::ForgetAll() {
  std::vector<std::shared_ptr<SentMessage>> unanswered(sent_.begin(), sent_.end());
  sent_.clear();
  posted_.clear();
  input_.clear();
  timers_.clear();
  return unanswered;
}

bool MessageQueue::TakeFrom(std::deque<MSG>& list, const MessageFilter& filter, bool remove, MSG& out) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    // A message the filter rejects keeps its place for a later retrieval.
    if (!filter.Accepts(it->hwnd, it->message)) continue;
    out = *it;
    if (remove) list.erase(it);
    return true;
  }
  return false;
}

bool MessageQueue::TakeTimer(const MessageFilter& filter, bool remove, const MessageMoment& now, MSG& out) {
  Timer* next = nullptr;
  for (Timer& t : timers_) {
    if (t.due > now.uptime || !filter.Accepts(t.hwnd, WM_TIMER)) continue;
    // The timer longest overdue wins; of two due at the same time, the one set first.
    if (next == nullptr || t.due < next->due) next = &t;
  }
  if (next == nullptr) return false;
  out = MSG{next->hwnd, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), now.Tick(), now.cursor};
  // Counts from now, not from the missed due time: a 100 ms timer due at 1000 and taken at 1350 is
  // next due at 1450, and the ticks between are dropped.
  if (remove) next->due = now.uptime + next->period;
  return true;
}

MessageQueue::Source MessageQueue::Take(const MessageFilter& filter, bool remove, const MessageMoment& now,
                                        const std::function<HWND(const MessageFilter&)>& paintWindow, MSG& out) {
  if (TakeFrom(posted_, filter, remove, out)) return Source::Posted;
  if (TakeFrom(input_, filter, remove, out)) return Source::Input;
  // The filter is not asked, so WM_QUIT also reaches a retrieval limited to one window or range,
  // once no posted or input message fits.
  if (quit_) {
    out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, now.Tick(), now.cursor};
    if (remove) quit_ = false;
    return Source::Quit;
  }
  // paintWindow is called only when nothing above was found, and a null function means no paints.
  if (HWND hwnd = paintWindow ? paintWindow(filter) : nullptr; hwnd != nullptr) {
    out = MSG{hwnd, WM_PAINT, 0, 0, now.Tick(), now.cursor};
    return Source::Paint;
  }
  if (TakeTimer(filter, remove, now, out)) return Source::Timer;
  return Source::None;
}

// Worked out afresh from the lists on each call, so looking changes nothing.
DWORD MessageQueue::Present(const MessageMoment& now, bool paintPending) const {
  DWORD bits = 0;
  if (!posted_.empty() || quit_) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  for (const MSG& m : input_) bits |= InputBits(m.message);
  if (!sent_.empty()) bits |= QS_SENDMESSAGE;
  if (paintPending) bits |= QS_PAINT;
  for (const Timer& t : timers_)
    if (t.due <= now.uptime) bits |= QS_TIMER;
  return bits;
}

DWORD MessageQueue::Arrived(const MessageMoment& now, bool paintPending) const {
  // Due timers and pending paints are made on demand, so they count as new while they wait.
  return arrived_ | (Present(now, paintPending) & (QS_TIMER | QS_PAINT));
}

}  // namespace platform
