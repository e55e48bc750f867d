// The context given to every asynchronous WinINet call, and the status callback that fills it
// from WinINet's threads while the user-interface thread waits on its flags. The callback writes
// the values before it raises a flag, so a reader that sees the flag sees them.
#pragma once

#include <atomic>

#include "win/wininet.h"

struct AsyncRequestContext {
  HINTERNET* handle = nullptr;  // receives the new handle; may be null
  std::atomic<BYTE> created{0};
  std::atomic<BYTE> completed{0};
  std::atomic<DWORD> result{0};  // non-zero for success
  std::atomic<DWORD> error{0};

  DWORD_PTR Value() { return reinterpret_cast<DWORD_PTR>(this); }
};

// HANDLE_CREATED: the handle written through the context's pointer, then the created flag.
// REQUEST_COMPLETE: the result and error, then the completed flag. Other statuses are ignored.
void InternetStatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID information, DWORD length);

// True when the user's offline mode is set (false while WinINet is not bound).
bool IsWorkingOffline();

// Waits until the flag is non-zero (true). Every step first runs the transfer's idle step when
// pumping (the idle callback, the waiting messages, the application's idle work), else only
// looks at TransferCancelFlag; a cancel gives false even when the flag is already up, so the
// caller closes what it opened. A limit of 1 or more seconds gives false once more than that
// many seconds have passed on the calendar clock; 0 waits without one.
bool WaitForAsyncFlag(const std::atomic<BYTE>* flag, LONG limitSeconds, bool pump);
