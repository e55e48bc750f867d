// Resources of a module: look-up, loading, string tables and version information.
//
// Module handles: an HMODULE (HINSTANCE) is the load address of an executable or shared library
// of this process, as on Windows. Resources compiled into a binary with sonavel_resources()
// register under the binary that contains them when it loads and leave when it unloads (so a
// library opened with dlopen has its own handle). A null module means the running program's
// executable: platform::MainModule(). platform::ModuleOf(address) gives the module holding code
// or data at an address, for GetModuleHandle-style callers.
#pragma once

#include "win/rcdefs.h"
#include "win/types.h"

// Language of a resource look-up: MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) asks for the caller's
// languages in order (thread language, user language, neutral, English, then any language).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// Calls `proc` with each language the module holds the resource in, in the module's order, until
// it returns FALSE. FALSE with ERROR_RESOURCE_NAME_NOT_FOUND when the module has it in none.
using ENUMRESLANGPROCW = BOOL (*)(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param);
BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW proc, LONG_PTR param);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resource data lives as long as its module; freeing does nothing and reports FALSE.
BOOL FreeResource(HGLOBAL data);

// Copies string `id` into buffer (at most cchBufferMax - 1 characters and a terminator) and
// returns the characters copied. With cchBufferMax 0, buffer receives a read-only pointer to the
// string in the resource (not terminated) and the result is its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int cchBufferMax);

// The fixed part of a version resource, as VerQueryValueW(block, u"\\") returns it.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "VS_FIXEDFILEINFO is 13 DWORDs");

// Version information of a file on the machine's drive. A program file there holds the resource
// data of the program (see platform/resources/VersionFile.h).
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// subBlock: u"\\" (VS_FIXEDFILEINFO), u"\\VarFileInfo\\Translation" (language/code-page pairs,
// size in bytes) or u"\\StringFileInfo\\<lang><cp>\\<name>" (text, size in characters).
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);

namespace platform {
// The running program's executable.
HMODULE MainModule();
// The executable or shared library that holds an address; null for an address outside them.
HMODULE ModuleOf(const void* address);
}  // namespace platform
