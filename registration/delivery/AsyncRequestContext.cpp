/*
 * Carries results from WinINet's threads to a waiting thread through the atomic flags of an
 * AsyncRequestContext. The callback fills the context, and WaitForAsyncFlag polls one of its flags
 * until it is raised, the transfer is cancelled or time runs out. The context must outlive the
 * calls it was given to, because the callback writes through its address.
 */
#include "registration/delivery/AsyncRequestContext.h"

#include <cstring>

#include "registration/delivery/TransferIdle.h"
#include "registration/delivery/WinInetLoader.h"
#include "win/kernel.h"
#include "win/time.h"

void InternetStatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
  auto* request = reinterpret_cast<AsyncRequestContext*>(context);
  if (request == nullptr || information == nullptr || length < sizeof(INTERNET_ASYNC_RESULT)) return;
  INTERNET_ASYNC_RESULT result{};
  // Copied out, so the result is read correctly whatever the alignment of the buffer.
  std::memcpy(&result, information, sizeof(result));
  if (status == INTERNET_STATUS_HANDLE_CREATED) {
    if (request->handle != nullptr) *request->handle = reinterpret_cast<HINTERNET>(result.dwResult);
    request->created.store(1, std::memory_order_release);
  } else if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
    request->result.store(static_cast<DWORD>(result.dwResult), std::memory_order_relaxed);
    request->error.store(result.dwError, std::memory_order_relaxed);
    // The release store pairs with the acquire load in WaitForAsyncFlag, which is why the two
    // stores before it can be relaxed.
    request->completed.store(1, std::memory_order_release);
  }
}

bool IsWorkingOffline() {
  if (!WinInetLoader::Loaded()) return false;
  DWORD state = 0;
  DWORD size = sizeof(state);
  if (!WinInetLoader::Functions().InternetQueryOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &state, &size))
    return false;
  return (state & INTERNET_STATE_DISCONNECTED_BY_USER) != 0;
}

bool WaitForAsyncFlag(const std::atomic<BYTE>* flag, LONG limitSeconds, bool pump) {
  const LONGLONG start = platform::TimeSeconds();
  for (;;) {
    const bool cancelled = pump ? RunTransferIdle() : TransferCancelFlag != 0;
    if (cancelled) return false;
    if (flag->load(std::memory_order_acquire) != 0) return true;
    // With a limit of 5 and a start at 100, the wait still goes on at 105 and ends at 106.
    if (limitSeconds >= 1 && platform::TimeSeconds() - start > limitSeconds) return false;
    // The flag is raised on another thread, not by a message: look again soon.
    Sleep(1);
  }
}
