// Where a served object lives: the thread that made it (its single-threaded apartment) and the
// program that thread runs for. A call from another apartment runs on that thread, as through a
// proxy.
#pragma once

#include <functional>

#include "win/com.h"

namespace platform {

struct Apartment {
  DWORD thread = 0;
  DWORD process = 0;

  // The calling thread's.
  static Apartment Current();

  bool IsCurrent() const;
  // Its program has ended, or crashed.
  bool Ended() const;
  // Runs `body` on the apartment's thread; the caller waits as a single-threaded apartment does,
  // answering what is sent to it (messages, calls into its own apartment) and nothing else. On
  // that thread it runs at once. RPC_S_SERVER_UNAVAILABLE once the program has ended,
  // RPC_S_CALL_FAILED when it ends before the call returns (both as HRESULTs).
  HRESULT Call(const std::function<HRESULT()>& body) const;
};

}  // namespace platform
