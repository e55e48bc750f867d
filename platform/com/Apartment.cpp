/*
 * Runs calls on the thread that owns an object, directly when already there and otherwise through
 * SendToThread, and turns the end of the owning program into RPC errors.
 */
#include "platform/com/Apartment.h"

#include "platform/machine/Machine.h"
#include "platform/user/Messaging.h"
#include "platform/user/Processes.h"
#include "win/kernel.h"

namespace platform {

namespace {

Processes& Programs() { return Machine::Current().Get<Processes>(); }

}  // namespace

Apartment Apartment::Current() {
  const DWORD thread = GetCurrentThreadId();
  return Apartment{thread, Programs().ProcessOfThread(thread)};
}

bool Apartment::IsCurrent() const { return thread == GetCurrentThreadId(); }

bool Apartment::Ended() const { return Programs().Ended(process); }

HRESULT Apartment::Call(const std::function<HRESULT()>& body) const {
  if (IsCurrent()) return body();
  if (Ended()) return HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
  bool endedDuring = false;
  const auto answer = SendToThread(thread, [&]() -> LRESULT {
    const HRESULT result = body();
    // Checked on the apartment's thread straight after body, because body itself may end the
    // program; its result is then replaced by RPC_S_CALL_FAILED.
    endedDuring = Ended();
    return result;
  });
  // No answer means the call was not completed; whether the program has ended by now picks the
  // error.
  if (!answer) return Ended() ? HRESULT_FROM_WIN32(RPC_S_CALL_FAILED) : HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
  if (endedDuring) return HRESULT_FROM_WIN32(RPC_S_CALL_FAILED);
  return static_cast<HRESULT>(*answer);
}

}  // namespace platform
