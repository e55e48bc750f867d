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

LANGID GetUserDefaultLangID();
// The calling thread's locale: the user's language until the thread sets one.
LCID GetThreadLocale();
// FALSE with ERROR_INVALID_PARAMETER for a locale of no language or with bits above the sort id.
BOOL SetThreadLocale(LCID Locale);
