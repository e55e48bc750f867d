#include "platform/resources/ResourceLanguages.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/nls.h"

namespace {
platform::ResourceLanguages& Languages() { return platform::Machine::Current().Get<platform::ResourceLanguages>(); }
}  // namespace

LANGID GetUserDefaultLangID() { return Languages().UserLanguage(); }

LCID GetThreadLocale() { return MAKELCID(Languages().ThreadLanguage(), SORT_DEFAULT); }

BOOL SetThreadLocale(LCID Locale) {
  if (PRIMARYLANGID(LANGIDFROMLCID(Locale)) == LANG_NEUTRAL || (Locale >> 20) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Languages().SetThreadLanguage(LANGIDFROMLCID(Locale));
  return TRUE;
}
