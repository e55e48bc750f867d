// How a call into another program's object says that the program is gone: ended, crashed
// during the call, or cut off from its objects.
#pragma once

#include "win/com.h"
#include "win/errors.h"

inline bool ServerGone(HRESULT result) {
  return result == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) || result == HRESULT_FROM_WIN32(RPC_S_CALL_FAILED) ||
         result == RPC_E_DISCONNECTED;
}
