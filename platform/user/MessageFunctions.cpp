// Posting, sending, taking and dispatching messages; timers.
#include "platform/user/Messaging.h"
#include "platform/user/WindowManager.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/time.h"

using platform::MessageQueue;
using platform::WindowManager;

namespace {

// The messages SendMessageA refuses, because their text or length depends on the character width
// the sender means.
bool IsTextMessage(UINT message) {
  return message == WM_SETTEXT || message == WM_GETTEXT || message == WM_GETTEXTLENGTH;
}

// Whether the calling thread's queue has something the filter accepts.
bool HasMessageFor(WindowManager& manager, const WindowManager::Locked& locked, DWORD thread, HWND hwnd, UINT first,
                   UINT last) {
  // A thread without a queue has nothing waiting.
  MessageQueue* queue = manager.ExistingQueue(locked, thread);
  if (queue == nullptr) return false;
  // A sent message counts whatever the filter says: the wait in GetMessageW must end for it so
  // that the loop calls TakeMessage again.
  if (queue->HasSent()) return true;
  MSG ignored{};
  const platform::MessageFilter filter = platform::MakeFilter(manager, locked, hwnd, first, last);
  // Looks without removing, so the message, the quit request or the timer is still there for the
  // real take.
  return queue->Take(filter, false, manager.Now(locked),
                     [&](const platform::MessageFilter& f) { return manager.PaintWindow(locked, thread, f); },
                     ignored) != MessageQueue::Source::None;
}

// QS_ bits of the calling thread's queue: present now (`present`) or arrived since it last looked.
DWORD QueueBits(WindowManager& manager, const WindowManager::Locked& locked, DWORD thread, bool present) {
  MessageQueue* queue = manager.ExistingQueue(locked, thread);
  if (queue == nullptr) return 0;
  // The empty filter accepts each of the thread's windows, so a pending paint anywhere counts.
  const bool paint = manager.PaintWindow(locked, thread, platform::MessageFilter{}) != nullptr;
  const auto now = manager.Now(locked);
  return present ? queue->Present(now, paint) : queue->Arrived(now, paint);
}

// Null and -1 are not windows but have meanings of their own as filters, so they pass without the
// IsWindow check.
bool ValidFilterWindow(HWND hwnd) {
  return hwnd == nullptr || hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) || IsWindow(hwnd);
}

}  // namespace

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Without a window the message becomes a thread message of the caller's own queue.
  if (hWnd == nullptr) return PostThreadMessageW(GetCurrentThreadId(), Msg, wParam, lParam);
  if (hWnd == HWND_BROADCAST) {
    auto& manager = WindowManager::Current();
    // The list is copied under the lock and used after its release. A window may be gone by the
    // time its turn comes; the single results are ignored and the broadcast still reports TRUE.
    std::vector<HWND> targets;
    {
      const auto locked = manager.Lock();
      targets = manager.TopLevel(locked);
    }
    for (HWND target : targets) platform::PostToWindow(target, Msg, wParam, lParam);
    return TRUE;
  }
  return platform::PostToWindow(hWnd, Msg, wParam, lParam);
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto& manager = WindowManager::Current();
  {
    const auto locked = manager.Lock();
    // The calling thread goes through Queue first, so posting to itself does not depend on an
    // earlier message call. Another thread must have a queue already, or the post fails with
    // ERROR_INVALID_THREAD_ID.
    if (idThread == GetCurrentThreadId()) manager.Queue(locked, idThread);
    MessageQueue* queue = manager.ExistingQueue(locked, idThread);
    if (queue == nullptr) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
    const auto now = manager.Now(locked);
    if (!queue->Post(MSG{nullptr, Msg, wParam, lParam, now.Tick(), now.cursor}, manager.PostLimit(locked))) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return FALSE;
    }
  }
  // The message is in the queue and the lock released before the wake, so a woken thread can take
  // the lock and find the message when it checks its condition again.
  manager.GetKernel().WakeWaiters();
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  // Needs no wake, since the only thread that reads this queue is the one running here.
  manager.Queue(locked, GetCurrentThreadId()).PostQuit(nExitCode);
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return platform::SendToWindow(hWnd, Msg, wParam, lParam);
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Refused before anything is sent: the result is 0, and only the last error tells it from a real
  // answer of 0.
  if (IsTextMessage(Msg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return platform::SendToWindow(hWnd, Msg, wParam, lParam, true);
}

BOOL InSendMessage() {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  MessageQueue* queue = manager.ExistingQueue(locked, GetCurrentThreadId());
  // The count covers messages from other threads only, so a send within the same thread does not
  // show here.
  return queue != nullptr && queue->sendsBeingHandled > 0 ? TRUE : FALSE;
}

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // An error gives -1, which is not FALSE: a loop that tests only for nonzero goes on after it.
    return -1;
  }
  if (!ValidFilterWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  auto& manager = WindowManager::Current();
  const DWORD thread = GetCurrentThreadId();
  // Takes first and waits only when nothing fits. A wake promises no message, as a sent message
  // also ends the wait, so the take is tried again each time.
  while (!platform::TakeMessage(manager, hWnd, wMsgFilterMin, wMsgFilterMax, true, *lpMsg))
    platform::WaitForQueue(manager, {}, false, INFINITE, false, [&](const WindowManager::Locked& locked) {
      // Uses the same window and range as the take; with a narrower test the thread could sleep on
      // a message it would accept.
      return HasMessageFor(manager, locked, thread, hWnd, wMsgFilterMin, wMsgFilterMax);
    });
  // Only WM_QUIT ends the usual message loop, and *lpMsg is filled in then too, with the exit code
  // in wParam.
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ValidFilterWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Tries once and does not wait for a message; without PM_REMOVE the one found stays in the
  // queue.
  return platform::TakeMessage(WindowManager::Current(), hWnd, wMsgFilterMin, wMsgFilterMax,
                               (wRemoveMsg & PM_REMOVE) != 0, *lpMsg)
             ? TRUE
             : FALSE;
}

BOOL WaitMessage() {
  auto& manager = WindowManager::Current();
  const DWORD thread = GetCurrentThreadId();
  {
    const auto locked = manager.Lock();
    // QueueBits reports 0 for a thread without a queue, so the queue is asked for before the wait
    // starts.
    manager.Queue(locked, thread);
  }
  platform::WaitForQueue(manager, {}, false, INFINITE, false, [&](const WindowManager::Locked& locked) {
    // Waits for what has newly arrived: a posted message that waits but whose arrival bit was
    // cleared does not end the wait.
    return QueueBits(manager, locked, thread, false) != 0;
  });
  return TRUE;
}

namespace platform {

// Unlike WaitMessage, this also returns for messages that were seen before and left in the queue.
// The extra condition runs with the manager's lock held.
void WaitForMessageOr(WindowManager& manager, const Ready& also) {
  const DWORD thread = GetCurrentThreadId();
  WaitForQueue(manager, {}, false, INFINITE, false, [&](const WindowManager::Locked& locked) {
    return QueueBits(manager, locked, thread, true) != 0 || also(locked);
  });
}

}  // namespace platform

DWORD GetQueueStatus(UINT flags) {
  auto& manager = WindowManager::Current();
  const DWORD thread = GetCurrentThreadId();
  const auto locked = manager.Lock();
  MessageQueue& queue = manager.Queue(locked, thread);
  // Both sets are read before ClearArrived. The flags narrow only the answer, while the clearing
  // drops all arrival bits, also those not asked for.
  const DWORD present = QueueBits(manager, locked, thread, true) & flags;
  const DWORD arrived = QueueBits(manager, locked, thread, false) & flags;
  queue.ClearArrived();
  // What waits now goes in the high word, what is new in the low word. A key message (QS_KEY, 1)
  // that an earlier call reported gives 0x00010000.
  return (present << 16) | arrived;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds, DWORD dwWakeMask,
                                  DWORD dwFlags) {
  // One of the MAXIMUM_WAIT_OBJECTS places belongs to the queue itself, so at most one handle
  // fewer is accepted.
  if ((nCount > 0 && pHandles == nullptr) || nCount >= MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  auto& manager = WindowManager::Current();
  const DWORD thread = GetCurrentThreadId();
  {
    const auto locked = manager.Lock();
    manager.Queue(locked, thread);
  }
  // With MWMO_INPUTAVAILABLE, messages already waiting end the wait; without it only new arrivals
  // do.
  const bool present = (dwFlags & MWMO_INPUTAVAILABLE) != 0;
  return platform::WaitForQueue(manager, {pHandles, nCount}, (dwFlags & MWMO_WAITALL) != 0, dwMilliseconds,
                                (dwFlags & MWMO_ALERTABLE) != 0, [&](const WindowManager::Locked& locked) {
                                  // Arrivals outside the wake mask leave the thread waiting.
                                  return (QueueBits(manager, locked, thread, present) & dwWakeMask) != 0;
                                });
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask) {
  return MsgWaitForMultipleObjectsEx(nCount, pHandles, dwMilliseconds, dwWakeMask,
                                     fWaitAll != FALSE ? MWMO_WAITALL : 0);
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& manager = WindowManager::Current();
  const DWORD thread = GetCurrentThreadId();
  // A WM_TIMER whose lParam is 0 has no procedure and goes on to the window like other messages.
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    // Only a procedure this thread's timer was set with is called: a posted WM_TIMER cannot make
    // the thread jump to an address of the poster's choosing.
    const auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    bool known = false;
    {
      // The lock covers only the lookup. The procedure runs without it, since it may call
      // functions here that lock again.
      const auto locked = manager.Lock();
      MessageQueue* queue = manager.ExistingQueue(locked, thread);
      known = queue != nullptr && queue->HasTimer(lpMsg->hwnd, lpMsg->wParam, proc);
    }
    // The procedure gets the time of the call, not the time stored in the message.
    if (known) proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
    return 0;
  }
  // Thread messages have no window procedure to go to.
  if (lpMsg->hwnd == nullptr) return 0;
  {
    const auto locked = manager.Lock();
    auto window = manager.FindOrFail(locked, lpMsg->hwnd);
    if (!window) return 0;
    // A window's procedure runs only on the thread that owns the window, so a message for another
    // thread's window is not delivered here.
    if (window->threadId != thread) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
  }
  return platform::CallProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

UINT RegisterWindowMessageW(LPCWSTR lpString) {
  if (lpString == nullptr || lpString[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  return manager.RegisterMessage(locked, lpString);
}

DWORD GetMessagePos() {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  const POINT pt = manager.Queue(locked, GetCurrentThreadId()).lastMessagePos;
  // Each coordinate is cut to 16 bits: x = -5 becomes 0xFFFB, so callers must read the halves as
  // signed.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

LONG GetMessageTime() {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  // The tick count turns negative after 2^31 ms, about 24.8 days; differences between two times
  // still hold.
  return static_cast<LONG>(manager.Queue(locked, GetCurrentThreadId()).lastMessageTime);
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  auto& manager = WindowManager::Current();
  const DWORD thread = GetCurrentThreadId();
  UINT_PTR id = 0;
  {
    const auto locked = manager.Lock();
    if (hWnd != nullptr) {
      auto window = manager.FindOrFail(locked, hWnd);
      if (!window) return 0;
      // The timer is stored in the calling thread's queue, so the window must belong to that
      // thread.
      if (window->threadId != thread) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
      }
    }
    // Due times count from machine uptime, the same measure that MessageMoment brings when the
    // queue looks for due timers.
    id = manager.Queue(locked, thread).SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc, manager.Clock().Uptime());
  }
  manager.GetKernel().WakeWaiters();
  return id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  if (hWnd != nullptr && !manager.FindOrFail(locked, hWnd)) return FALSE;
  // Only the calling thread's timers are searched, so a timer set by another thread is reported as
  // not found.
  MessageQueue* queue = manager.ExistingQueue(locked, GetCurrentThreadId());
  if (queue == nullptr || !queue->KillTimer(hWnd, uIDEvent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
