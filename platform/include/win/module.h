// The entry point of a loaded library.
#pragma once

#include "win/types.h"

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

using DllMainProc = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);
