// Languages and locales: the user's default language and the calling thread's locale, which
// resource look-ups in the neutral language follow.
#pragma once

#include "win/rcdefs.h"
#include "win/types.h"

constexpr WORD SORT_DEFAULT = 0x0;
constexpr LCID MAKELCID(LANGID language, WORD sort) {
  return (static_cast<LCID>(sort) << 16) | static_cast<LCID>(language);
}
constexpr LANGID LANGIDFROMLCID(LCID locale) { return static_cast<LANGID>(locale & 0xFFFF); }

using LCTYPE = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
// The language's three-letter abbreviation: two letters of the language, one of the variant.
constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x3;

LANGID GetUserDefaultLangID();
// Only LOCALE_SABBREVLANGNAME (ERROR_INVALID_FLAGS for any other type), for the user or system
// default or an explicit language; ERROR_INVALID_PARAMETER for a language without an
// abbreviation. A size of 0 asks for the characters needed with the terminator; a smaller
// buffer fails with ERROR_INSUFFICIENT_BUFFER. Returns the characters written with the
// terminator.
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
// The calling thread's locale: the user's language until the thread sets one.
LCID GetThreadLocale();
// FALSE with ERROR_INVALID_PARAMETER for a locale of no language or with bits above the sort id.
BOOL SetThreadLocale(LCID Locale);
