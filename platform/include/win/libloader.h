// Modules of the system by name, and their exports.
#pragma once

#include "win/types.h"

// The generic function type, which casts to and from any other without a warning.
using FARPROC = void (*)();

// A system library the machine has loaded ("hid.dll", or "hid" with the extension implied),
// named without regard to case; null with ERROR_MOD_NOT_FOUND otherwise.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// Null with ERROR_PROC_NOT_FOUND when the module does not export the name.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
