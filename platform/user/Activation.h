// Activation and keyboard focus within the calling thread, with the messages Windows gives
// for them: WM_NCACTIVATE and WM_ACTIVATE to the window losing and the window gaining
// activation (each naming the other), WM_KILLFOCUS and WM_SETFOCUS likewise.
#pragma once

#include "platform/user/WindowManager.h"
#include "win/user.h"

namespace platform {

// Makes a top-level window of the calling thread (or none) the thread's active window; the
// thread's active window becomes the foreground window when the thread is in the foreground or
// nothing is. Returns the window that was active.
HWND ActivateWindow(WindowManager& manager, HWND hwnd, WORD how);
// Gives the keyboard focus to a window of the calling thread (or none), activating its
// top-level window first. Returns the window that had it; null, with nothing changed, for a
// window of another thread.
HWND FocusWindow(WindowManager& manager, HWND hwnd);
// The window is being hidden or destroyed: activation moves to its owner when that is a shown
// window of the same thread, else to nothing, and focus inside it goes.
void LoseActivation(WindowManager& manager, HWND hwnd);

}  // namespace platform
