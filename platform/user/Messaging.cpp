/*
 * Carries messages between threads and into window procedures. A send within the calling thread
 * calls the procedure directly; a send to another thread goes onto that thread's queue as a shared
 * record, and the sender waits, answering sends made to itself, until the record is marked done.
 * Taking a message answers sent ones first, picks from the queue under the window manager's lock,
 * and carries out activation and cursor feedback afterwards. The lock guards the queues and the
 * records' results, and it is released before a window procedure or task runs, because those may
 * take it again.
 */
#include "platform/user/Messaging.h"

#include <chrono>
#include <vector>

#include "platform/user/Activation.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace platform {

namespace {

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }
bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// The thread's key state follows the input messages it takes.
void FollowInput(MessageQueue& queue, const MSG& message) {
  auto& keys = queue.keys;
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      BYTE& key = keys[message.wParam & 0xFF];
      // Bit 0x80 means held and bit 0x01 is the toggle. A held key repeats its key-down message,
      // so the toggle flips only when the key was up: 0x00 becomes 0x81, a repeat leaves it, the
      // release gives 0x01 and the next press 0x80.
      if ((key & 0x80) == 0) key ^= 0x01;
      key |= 0x80;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      keys[message.wParam & 0xFF] &= static_cast<BYTE>(~0x80);
      break;
    default:
      if (IsMouseMessage(message.message)) {
        // A mouse message carries the buttons' state in wParam, so the held bits are rebuilt from
        // it even on a plain move; the toggle bit is kept as it was.
        auto follow = [&](int vk, WPARAM flag) {
          keys[vk] = static_cast<BYTE>((keys[vk] & 0x01) | ((message.wParam & flag) != 0 ? 0x80 : 0));
        };
        follow(VK_LBUTTON, MK_LBUTTON);
        follow(VK_RBUTTON, MK_RBUTTON);
        follow(VK_MBUTTON, MK_MBUTTON);
      }
      break;
  }
}

MachineClock::Duration Milliseconds(DWORD ms) { return std::chrono::milliseconds(ms); }

thread_local bool ansiSend = false;

// Calls a window procedure for a send, marking it ANSI or wide for InAnsiSend.
LRESULT CallForSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool ansi) {
  // Sends nest: a procedure handling an ANSI send may make a wide one. Putting the outer value
  // back lets InAnsiSend answer true again for the rest of the outer handler.
  const bool outer = ansiSend;
  ansiSend = ansi;
  const LRESULT result = CallProcedure(hwnd, message, wParam, lParam);
  ansiSend = outer;
  return result;
}

// Waits for a send delivered to another thread to be answered.
void AwaitAnswer(WindowManager& manager, const std::shared_ptr<SentMessage>& sent) {
  // The receiver may be asleep in a kernel wait; without this wake it would not test its condition
  // again and see the new send.
  manager.GetKernel().WakeWaiters();
  WaitAnswering(manager, [&](const WindowManager::Locked&) { return sent->done; }, INFINITE);
}

// SendToWindow's work once the message's data is the receiver's own.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool ansi) {
  auto& manager = WindowManager::Current();
  if (hwnd == HWND_BROADCAST) {
    // The handles are copied under the lock and the sends made without it, since each may run a
    // procedure or block. A window that has gone by its turn is passed over by its own lookup, and
    // the windows' answers are dropped.
    std::vector<HWND> targets;
    {
      const auto locked = manager.Lock();
      targets = manager.TopLevel(locked);
    }
    for (HWND target : targets) Deliver(target, message, wParam, lParam, ansi);
    return 0;
  }
  const DWORD self = GetCurrentThreadId();
  // Sender and receiver both hold the record, so it lives as long as either still needs it.
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->ansi = ansi;
  bool crossThread = false;
  {
    const auto locked = manager.Lock();
    auto window = manager.FindOrFail(locked, hwnd);
    if (!window) return 0;
    // Called for its effect: the sender needs a queue of its own, so that sends from other threads
    // can reach it while it waits.
    manager.Queue(locked, self);
    if (window->threadId == 0) return 0;  // the desktop answers nothing
    if (window->threadId != self) {
      MessageQueue* target = manager.ExistingQueue(locked, window->threadId);
      // Nobody would ever answer on a thread without a queue, so the send ends with 0 here instead
      // of waiting without end.
      if (target == nullptr) return 0;
      target->Receive(sent);
      crossThread = true;
    }
  }
  if (!crossThread) return CallForSend(hwnd, message, wParam, lParam, ansi);
  AwaitAnswer(manager, sent);
  const auto locked = manager.Lock();
  return sent->result;
}


// Rounds up so that a wait does not end a fraction before its deadline: 1.2 ms left gives 2. Time
// already past gives 0, and long spans stop at INFINITE - 1, because INFINITE would mean no
// timeout.
DWORD CeilMilliseconds(MachineClock::Duration d) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return ms <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
}

}  // namespace

LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& manager = WindowManager::Current();
  WNDPROC proc = nullptr;
  {
    // Only the procedure's address is read under the lock. The call comes after its release, and a
    // window without a procedure gets the default handling.
    const auto locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window || window->threadId == 0) return 0;
    proc = window->proc;
  }
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

void Notify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& manager = WindowManager::Current();
  {
    const auto locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window || window->threadId != GetCurrentThreadId()) return;
  }
  CallProcedure(hwnd, message, wParam, lParam);
}

bool InAnsiSend() { return ansiSend; }

LRESULT SendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool ansi) {
  if (message == WM_COPYDATA && lParam != 0) {
    // The receiver may be another program: it gets its own copy, which lives until it answers.
    const auto* given = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A size without data is refused here, which also keeps the range copied below valid.
    if (given->cbData != 0 && given->lpData == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const BYTE* data = static_cast<const BYTE*>(given->lpData);
    std::vector<BYTE> bytes(data, data + given->cbData);
    // An empty block goes out with a null pointer, even when the sender gave one. Both copies stay
    // on this frame until Deliver returns, and a broadcast shows the same copy to each window in
    // turn.
    COPYDATASTRUCT copy{given->dwData, given->cbData, bytes.empty() ? nullptr : bytes.data()};
    return Deliver(hwnd, message, wParam, reinterpret_cast<LPARAM>(&copy), ansi);
  }
  return Deliver(hwnd, message, wParam, lParam, ansi);
}


std::optional<LRESULT> SendToThread(DWORD threadId, std::function<LRESULT()> task) {
  auto& manager = WindowManager::Current();
  const DWORD self = GetCurrentThreadId();
  if (threadId == self) return task();
  auto sent = std::make_shared<SentMessage>();
  sent->task = std::move(task);
  {
    const auto locked = manager.Lock();
    manager.Queue(locked, self);
    MessageQueue* target = manager.ExistingQueue(locked, threadId);
    if (target == nullptr) return std::nullopt;
    target->Receive(sent);
  }
  AwaitAnswer(manager, sent);
  const auto locked = manager.Lock();
  // Done without ran means AnswerWithZero closed the record. This tells a task that never ran from
  // one that returned 0.
  if (!sent->ran) return std::nullopt;
  return sent->result;
}

BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& manager = WindowManager::Current();
  {
    const auto locked = manager.Lock();
    auto window = manager.FindOrFail(locked, hwnd);
    if (!window) return FALSE;
    // A post to the desktop counts as delivered and is dropped.
    if (window->threadId == 0) return TRUE;
    const MessageMoment now = manager.Now(locked);
    // Time and cursor position are those of the posting, taken from one reading, not those of the
    // moment the message is taken.
    MSG posted{hwnd, message, wParam, lParam, now.Tick(), now.cursor};
    MessageQueue* queue = manager.ExistingQueue(locked, window->threadId);
    if (queue == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (!queue->Post(posted, manager.PostLimit(locked))) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return FALSE;
    }
  }
  manager.GetKernel().WakeWaiters();
  return TRUE;
}

void AnswerSentMessages(WindowManager& manager) {
  const DWORD self = GetCurrentThreadId();
  for (;;) {
    // One record per pass. It is off the queue before it runs, so a nested call of this function,
    // from a handler that itself sends and waits, goes on with the next one.
    std::shared_ptr<SentMessage> sent;
    {
      const auto locked = manager.Lock();
      MessageQueue* queue = manager.ExistingQueue(locked, self);
      if (queue == nullptr) return;
      sent = queue->TakeSent();
      if (!sent) return;
      ++queue->sendsBeingHandled;
    }
    const LRESULT result =
        sent->task ? sent->task() : CallForSend(sent->hwnd, sent->message, sent->wParam, sent->lParam, sent->ansi);
    {
      const auto locked = manager.Lock();
      sent->result = result;
      sent->ran = true;
      sent->done = true;
      // The queue is looked up again because the lock was free while the handler ran, and the
      // earlier pointer may no longer hold.
      if (MessageQueue* queue = manager.ExistingQueue(locked, self)) --queue->sendsBeingHandled;
    }
    manager.GetKernel().WakeWaiters();
  }
}

void AnswerWithZero(WindowManager& manager, const std::vector<std::shared_ptr<SentMessage>>& unanswered) {
  if (unanswered.empty()) return;
  {
    const auto locked = manager.Lock();
    for (const auto& sent : unanswered) {
      sent->result = 0;
      sent->done = true;
    }
  }
  manager.GetKernel().WakeWaiters();
}

bool WaitAnswering(WindowManager& manager, const Ready& ready, DWORD timeoutMs) {
  const DWORD self = GetCurrentThreadId();
  MachineClock& clock = manager.Clock();
  const bool timed = timeoutMs != INFINITE;
  // The deadline is fixed once, so time spent answering sends counts against it: of 50 ms, 20
  // spent in a handler leave 30 to wait.
  const MachineClock::Duration end = clock.Uptime() + Milliseconds(timed ? timeoutMs : 0);
  for (;;) {
    // Sends are answered and the condition tested before the time is checked, so a timeout of 0
    // still does both once.
    AnswerSentMessages(manager);
    {
      const auto locked = manager.Lock();
      if (ready(locked)) return true;
    }
    DWORD remaining = INFINITE;
    if (timed) {
      const MachineClock::Duration now = clock.Uptime();
      if (now >= end) return false;
      remaining = CeilMilliseconds(end - now);
    }
    // A new send ends the wait too. Otherwise two threads sending to each other would both sleep
    // for good. The wait's own result is not needed, as the loop tests everything again.
    manager.GetKernel().Wait({}, false, remaining, false, [&] {
      const auto locked = manager.Lock();
      MessageQueue* queue = manager.ExistingQueue(locked, self);
      return ready(locked) || (queue != nullptr && queue->HasSent());
    });
  }
}

DWORD WaitForQueue(WindowManager& manager, std::span<const HANDLE> handles, bool waitAll, DWORD timeoutMs,
                   bool alertable, const Ready& ready) {
  const DWORD self = GetCurrentThreadId();
  MachineClock& clock = manager.Clock();
  const bool timed = timeoutMs != INFINITE;
  const MachineClock::Duration end = clock.Uptime() + Milliseconds(timed ? timeoutMs : 0);
  auto condition = [&] {
    const auto locked = manager.Lock();
    return ready(locked);
  };
  for (;;) {
    const MachineClock::Duration now = clock.Uptime();
    DWORD slice = timed ? CeilMilliseconds(end - now) : INFINITE;
    {
      // Wake when the next timer falls due, so a real clock needs no one else to wake us.
      const auto locked = manager.Lock();
      // A timer already due does not shorten the slice; if `ready` did not accept it, the loop
      // would spin on waits of 0 ms.
      if (MessageQueue* queue = manager.ExistingQueue(locked, self))
        if (auto due = queue->NextTimerDue(); due && *due > now) slice = std::min(slice, CeilMilliseconds(*due - now));
    }
    const DWORD result = manager.GetKernel().WaitForHandles(handles, waitAll, slice, alertable, condition);
    if (result != WAIT_TIMEOUT) return result;
    // A timeout may only be the end of a timer's slice. With 100 ms allowed and a timer due in 30,
    // the first wait lasts 30 ms, and the loop then waits again unless `ready` holds.
    if (timed && clock.Uptime() >= end) return WAIT_TIMEOUT;
  }
}

MessageFilter MakeFilter(WindowManager& manager, const WindowManager::Locked& locked, HWND hwnd, UINT first,
                         UINT last) {
  MessageFilter filter;
  filter.first = first;
  filter.last = last;
  if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
    filter.window = [](HWND h) { return h == nullptr; };
  else if (hwnd != nullptr)
    filter.window = [&manager, &locked, hwnd](HWND h) { return h == hwnd || manager.IsDescendant(locked, hwnd, h); };
  return filter;
}

bool TakeMessage(WindowManager& manager, HWND hwnd, UINT first, UINT last, bool remove, MSG& out) {
  AnswerSentMessages(manager);
  const DWORD self = GetCurrentThreadId();
  MessageQueue::Source source = MessageQueue::Source::None;
  HWND activate = nullptr;
  bool setCursor = false;
  {
    const auto locked = manager.Lock();
    MessageQueue& queue = manager.Queue(locked, self);
    queue.ClearArrived();
    const MessageFilter filter = MakeFilter(manager, locked, hwnd, first, last);
    source = queue.Take(filter, remove, manager.Now(locked),
                        [&](const MessageFilter& f) { return manager.PaintWindow(locked, self, f); }, out);
    if (source == MessageQueue::Source::None) return false;
    queue.lastMessagePos = out.pt;
    queue.lastMessageTime = out.time;
    // Only removal has these effects. If a peek had them too, peeking at a key press and then
    // taking it would apply it twice.
    if (source == MessageQueue::Source::Input && remove) {
      FollowInput(queue, out);
      const HWND top = manager.TopLevelOf(locked, out.hwnd);
      const auto topWindow = manager.Find(locked, top);
      const bool activates = topWindow && (topWindow->exStyle & WS_EX_NOACTIVATE) == 0;
      // The click activates the top-level window above the one hit, unless it is already active or
      // has WS_EX_NOACTIVATE. The choice is only noted here and carried out once the lock is
      // released.
      if (IsButtonDown(out.message) && top != queue.active && activates) activate = top;
      // While a window has captured the mouse, no WM_SETCURSOR goes out.
      setCursor = IsMouseMessage(out.message) && manager.Inputs(locked).capture == nullptr;
    }
  }
  if (activate != nullptr) ActivateWindow(manager, activate, WA_CLICKACTIVE);
  if (setCursor)
    Notify(out.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(out.hwnd),
           MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(out.message)));
  return true;
}

}  // namespace platform
