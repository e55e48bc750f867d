/*
 * Turns UUIDs into text that the caller owns and must give back to RpcStringFreeW.
 */
#include <algorithm>
#include <new>
#include <string>

#include "win/rpc.h"

RPC_STATUS UuidToStringW(const UUID* Uuid, RPC_WSTR* StringUuid) {
  if (StringUuid == nullptr) return RPC_S_INVALID_ARG;
  // A null UUID is accepted and written as all zeros.
  const std::u16string text = platform::GuidToText(Uuid != nullptr ? *Uuid : GUID_NULL, false);
  WCHAR* out = new (std::nothrow) WCHAR[text.size() + 1];
  if (out == nullptr) return RPC_S_OUT_OF_MEMORY;
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = u'\0';
  *StringUuid = out;
  return RPC_S_OK;
}

RPC_STATUS RpcStringFreeW(RPC_WSTR* String) {
  if (String == nullptr) return RPC_S_INVALID_ARG;
  // Matches the array new above; a null string is harmless here.
  delete[] *String;
  *String = nullptr;
  return RPC_S_OK;
}
