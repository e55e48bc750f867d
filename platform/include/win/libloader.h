// Modules of the system by name, and their exports.
#pragma once

#include "win/types.h"

// The generic function type, which casts to and from any other without a warning.
using FARPROC = void (*)();

// A system library mapped into the program ("hid.dll", or "hid" with the extension implied),
// named without regard to case or folder; null with ERROR_MOD_NOT_FOUND otherwise.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// Maps a system library the machine has and counts the reference; null with ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// Drops one reference of LoadLibraryW; the library is unmapped when none is left.
BOOL FreeLibrary(HMODULE hLibModule);
// Null with ERROR_PROC_NOT_FOUND when the module does not export the name.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
