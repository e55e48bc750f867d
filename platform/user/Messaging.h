// How messages travel: calls of window procedures, sends across threads with their waits, and
// the waits of a thread for its own queue. Every wait here is the kernel's wait, so a thread
// that waits for messages also sees its clock, its objects and its APCs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/user/MessageQueue.h"
#include "platform/user/WindowManager.h"
#include "win/user.h"

namespace platform {

// Calls the procedure of a window of the calling thread; 0 for a window that is gone.
LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a notification the system gives a window: only a window of the calling thread
// gets it at once; another thread's window is left alone, so that no thread blocks on a thread
// that is not taking messages.
void Notify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// SendMessageW's work (SendMessageA's with `ansi`).
LRESULT SendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool ansi = false);
// Whether the message the calling thread's window procedure handles now came through
// SendMessageA (false outside a procedure and for posted messages).
bool InAnsiSend();

// Runs `task` on thread `threadId` where that thread handles sent messages, and waits for it as a
// send does (answering what is sent to the caller meanwhile); on the calling thread it runs at
// once. The result, or nothing when the thread has no queue or ended before running it.
std::optional<LRESULT> SendToThread(DWORD threadId, std::function<LRESULT()> task);
// Posts to a window's queue (ERROR_NOT_ENOUGH_QUOTA when it is full) and wakes its thread.
BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Answers the messages other threads have sent to the calling thread.
void AnswerSentMessages(WindowManager& manager);
// Sends that can no longer be delivered answer 0, and their senders go on.
void AnswerWithZero(WindowManager& manager, const std::vector<std::shared_ptr<SentMessage>>& unanswered);

// A condition a wait tests, under the window manager's lock.
using Ready = std::function<bool(const WindowManager::Locked&)>;

// Waits until `ready` holds, answering the messages sent to the calling thread meanwhile. False
// when `timeoutMs` passed first.
bool WaitAnswering(WindowManager& manager, const Ready& ready, DWORD timeoutMs);

// The wait of GetMessageW, WaitMessage and MsgWaitForMultipleObjectsEx: the kernel's wait on
// `handles`, also ended (with WAIT_OBJECT_0 + count) when `ready` holds. Timers of the calling
// thread end the wait when they fall due.
DWORD WaitForQueue(WindowManager& manager, std::span<const HANDLE> handles, bool waitAll, DWORD timeoutMs,
                   bool alertable, const Ready& ready);

// Waits until the calling thread has a message to take, or `also` holds (a modal loop that
// watches machine state, such as the foreground window, beside its queue).
void WaitForMessageOr(WindowManager& manager, const Ready& also);

// The filter of GetMessageW and PeekMessageW: a window and its descendants, thread messages
// only ((HWND)-1), or everything (null). It is used only while `locked` lives.
MessageFilter MakeFilter(WindowManager& manager, const WindowManager::Locked& locked, HWND hwnd, UINT first, UINT last);

// Takes (or looks at) the calling thread's next message after answering sent ones. An input
// message taken updates the thread's key state and cursor feedback and activates the window
// clicked.
bool TakeMessage(WindowManager& manager, HWND hwnd, UINT first, UINT last, bool remove, MSG& out);

}  // namespace platform
