// RPC run-time helpers: the text form of a UUID and the strings the run time hands out.
#pragma once

#include "win/guid.h"
#include "win/types.h"

using UUID = GUID;
using RPC_STATUS = LONG;
using RPC_WSTR = WCHAR*;

constexpr RPC_STATUS RPC_S_OK = 0;
constexpr RPC_STATUS RPC_S_INVALID_ARG = 87;
constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;

// The 36-character lower-case form without braces, in a string the caller frees with
// RpcStringFreeW. A null uuid stands for the nil UUID.
RPC_STATUS UuidToStringW(const UUID* Uuid, RPC_WSTR* StringUuid);
// Frees a string from the run time and sets *String to null; a null *String is left alone.
RPC_STATUS RpcStringFreeW(RPC_WSTR* String);
