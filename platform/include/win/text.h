// UTF-16 strings, code-page conversions, case and character classes.
//
// Names shared with the C library. glibc declares wcslen, wcscmp, iswalpha, towupper and the
// like for wchar_t (32 bits here). Ours are overloads of the same names for WCHAR (char16_t):
// - string functions take WCHAR pointers, so a WCHAR string always reaches ours and a wchar_t
//   string always reaches glibc's;
// - character functions take one WCHAR. Pass a WCHAR: an int or wchar_t argument is ambiguous
//   (a compile error) where <cwctype> is also visible, which is intended. Never call the std::
//   forms; they are glibc's.
// Names glibc lacks (_wcsicmp, lstrcmpiW, CharUpperW...) are plain declarations.
//
// Two case rules, as on Windows:
// - the C runtime (towupper, towlower, _wcsicmp, _wcsnicmp, _wcsupr, _wcslwr) runs in its
//   classic "C" locale and changes only the ASCII letters;
// - the system (CharUpperW, CharLowerW, lstrcmpiW, lstrcmpW) uses the Unicode simple case
//   mapping of the Basic Multilingual Plane.
// Character classes (isw*, IsChar*) follow the system's character types for every code unit
// in both, e.g. iswalpha(u'\u00E9') and iswalpha(u'\u0430') are true; iswdigit(u'\u00B2') too.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "win/types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

// CP_ACP and CP_THREAD_ACP are the machine's ANSI code page. Supported: CP_UTF8, 1250, 1251 and
// 1252; any other code page fails with ERROR_INVALID_PARAMETER. Single-byte pages map the bytes
// they leave undefined to the unit of the same value, and back. No best-fit mapping: a character
// the page lacks becomes the default character (one per code point). Invalid UTF-8 and lone
// surrogates become U+FFFD, or fail with ERROR_NO_UNICODE_TRANSLATION under the ERR flag.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWide);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multiByte, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);
UINT GetACP();

// Windows string functions. Null strings count as empty; the comparisons order a null string
// first and return -1, 0 or 1. lstrcmpiW orders by the lower-case forms; lstrcmpW also, and
// then puts a lower-case letter before its upper-case form.
int lstrlenW(LPCWSTR text);
LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source);
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int maxLength);  // at most maxLength - 1 and a zero
LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// A pointer whose high bits are zero stands for one character, which comes back the same way.
LPWSTR CharUpperW(LPWSTR textOrChar);
LPWSTR CharLowerW(LPWSTR textOrChar);
DWORD CharUpperBuffW(LPWSTR text, DWORD length);
DWORD CharLowerBuffW(LPWSTR text, DWORD length);
BOOL IsCharAlphaW(WCHAR c);
BOOL IsCharAlphaNumericW(WCHAR c);
BOOL IsCharUpperW(WCHAR c);
BOOL IsCharLowerW(WCHAR c);

// The C runtime's string functions for WCHAR; the comparisons return the sign of the first
// difference in code units (after folding, for the case-insensitive ones).
std::size_t wcslen(const WCHAR* text);
std::size_t wcsnlen(const WCHAR* text, std::size_t max);
WCHAR* wcscpy(WCHAR* destination, const WCHAR* source);
WCHAR* wcsncpy(WCHAR* destination, const WCHAR* source, std::size_t count);  // pads with zeros
WCHAR* wcscat(WCHAR* destination, const WCHAR* source);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count);
const WCHAR* wcschr(const WCHAR* text, WCHAR c);
WCHAR* wcschr(WCHAR* text, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* text, WCHAR c);
WCHAR* wcsrchr(WCHAR* text, WCHAR c);
const WCHAR* wcsstr(const WCHAR* text, const WCHAR* part);
WCHAR* wcsstr(WCHAR* text, const WCHAR* part);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count);
WCHAR* _wcsupr(WCHAR* text);
WCHAR* _wcslwr(WCHAR* text);
WCHAR towupper(WCHAR c);
WCHAR towlower(WCHAR c);

// Base 10 only (any other base gives 0, end at text and errno EINVAL): white space (iswspace),
// an optional sign, then ASCII digits. Out of range gives the 32-bit minimum or maximum with errno
// ERANGE;
// no digit gives 0 with end at text. end, when given, receives the first character not used.
LONG wcstol(const WCHAR* text, WCHAR** end, int base);

int iswalpha(WCHAR c);
int iswdigit(WCHAR c);
int iswalnum(WCHAR c);
int iswspace(WCHAR c);
int iswupper(WCHAR c);
int iswlower(WCHAR c);
int iswpunct(WCHAR c);
int iswxdigit(WCHAR c);
int iswcntrl(WCHAR c);

namespace platform {

// UTF-8 and UTF-16, as CP_UTF8 converts them: invalid input becomes U+FFFD.
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);

// The C runtime's classic-locale conversion (mbstowcs/wcstombs in the "C" locale): byte n is
// U+00nn and back. Narrowing stops at the first unit above U+00FF and returns false; narrow
// then holds the bytes before it.
std::u16string ClassicToWide(std::string_view narrow);
bool ClassicToNarrow(std::u16string_view wide, std::string& narrow);

// Text stored as UTF-16LE bytes (registry data, device properties, resources): the units up to
// the first NUL, the end of the bytes or maxUnits, whichever comes first. An odd last byte is not
// a unit and is ignored.
std::u16string WideTextFromBytes(std::span<const BYTE> bytes, std::size_t maxUnits = std::u16string::npos);

}  // namespace platform
