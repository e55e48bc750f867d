// The panel's languages: the one chosen for the run, and its texts from the string tables that
// every shipped language carries.
#pragma once

#include <array>

#include "afx/CString.h"
#include "win/types.h"

struct SupportedLanguage {
  LANGID langId;
  const char16_t* name;
};

// The row index is the run's language index.
extern const std::array<SupportedLanguage, 18> SupportedLanguages;

// The run's language index, 0 to 17; ChooseLanguage sets it at every start.
extern int g_nLangIndex;

// Picks the language from the user's default language, or from the machine-wide override
// (HKLM "Software\Tellvarn\Sonavel\" "Language") when it names a supported one, and sets the
// thread locale to it. Returns 1.
int ChooseLanguage();

// The length in characters of string `id` in the string table of exactly `langId` (0 when it
// is missing). A buffer of at least 2 bytes is zeroed and receives at most (bytes - 2) / 2
// characters; a smaller one receives nothing.
int FindLangString(UINT id, LANGID langId, HINSTANCE instance, LPWSTR buffer, int bufferBytes);

// String `id` in the run's language; empty when that language lacks it.
CString LoadLangString(UINT id, HINSTANCE instance);
