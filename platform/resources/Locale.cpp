/*
 * Answers the thread locale, default language and abbreviated language name calls from the current
 * machine's ResourceLanguages. Setting the thread locale writes the same thread choice that a
 * neutral resource look-up starts from, so it also steers which resources are found.
 * GetLocaleInfoW serves one query only, through AbbreviationOf and the table.
 */
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/ResourceLanguages.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/nls.h"

namespace {
platform::ResourceLanguages& Languages() { return platform::Machine::Current().Get<platform::ResourceLanguages>(); }

struct LanguageAbbreviation {
  LANGID language;
  char16_t text[4];
};

// Windows' abbreviations of the languages the program's scripts are written in, with their
// national variants, and a few beside them.
constexpr std::array<LanguageAbbreviation, 44> kLanguageAbbreviations{{
    {0x0401, u"ARA"}, {0x0404, u"CHT"}, {0x0405, u"CSY"}, {0x0406, u"DAN"}, {0x0407, u"DEU"},
    {0x0408, u"ELL"}, {0x0409, u"ENU"}, {0x040A, u"ESP"}, {0x040B, u"FIN"}, {0x040C, u"FRA"},
    {0x040D, u"HEB"}, {0x040E, u"HUN"}, {0x0410, u"ITA"}, {0x0411, u"JPN"}, {0x0412, u"KOR"},
    {0x0413, u"NLD"}, {0x0414, u"NOR"}, {0x0415, u"PLK"}, {0x0416, u"PTB"}, {0x0419, u"RUS"},
    {0x041D, u"SVE"}, {0x041F, u"TRK"}, {0x0804, u"CHS"}, {0x0807, u"DES"}, {0x0809, u"ENG"},
    {0x080A, u"ESM"}, {0x080C, u"FRB"}, {0x0810, u"ITS"}, {0x0813, u"NLB"}, {0x0814, u"NON"},
    {0x0816, u"PTG"}, {0x0C04, u"ZHH"}, {0x0C07, u"DEA"}, {0x0C09, u"ENA"}, {0x0C0A, u"ESN"},
    {0x0C0C, u"FRC"}, {0x1004, u"ZHI"}, {0x1007, u"DEL"}, {0x1009, u"ENC"}, {0x100C, u"FRS"},
    {0x1404, u"ZHM"}, {0x1407, u"DEC"}, {0x1409, u"ENZ"}, {0x140C, u"FRL"},
}};

// The override applies only to the two default locales. An explicit 0x0409 gives "ENU" whatever
// the override says, while LOCALE_USER_DEFAULT tries the override first and then looks up the
// user's language. A language absent from the table gives nullopt, which GetLocaleInfoW reports as
// an invalid parameter.
std::optional<std::u16string> AbbreviationOf(LCID locale) {
  const bool userDefault = locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT;
  if (userDefault)
    if (auto text = Languages().UserAbbreviation()) return text;
  const LANGID language = userDefault ? GetUserDefaultLangID() : LANGIDFROMLCID(locale);
  for (const auto& entry : kLanguageAbbreviations)
    if (entry.language == language) return std::u16string(entry.text);
  return std::nullopt;
}

}  // namespace

LANGID GetUserDefaultLangID() { return Languages().UserLanguage(); }

LCID GetThreadLocale() { return MAKELCID(Languages().ThreadLanguage(), SORT_DEFAULT); }

BOOL SetThreadLocale(LCID Locale) {
  // An LCID holds the language in bits 0 to 15 and the sort order in bits 16 to 19, so higher bits
  // must be clear. Refusing a neutral primary language also keeps out 0, which ResourceLanguages
  // reads as "no choice made".
  if (PRIMARYLANGID(LANGIDFROMLCID(Locale)) == LANG_NEUTRAL || (Locale >> 20) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Languages().SetThreadLanguage(LANGIDFROMLCID(Locale));
  return TRUE;
}

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  if (LCType != LOCALE_SABBREVLANGNAME) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const auto text = AbbreviationOf(Locale);
  // A null buffer is accepted only with a count of 0, the size query.
  if (!text || cchData < 0 || (cchData > 0 && lpLCData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The count includes the terminator: "ENU" needs 4, and a buffer of 3 fails with nothing
  // written.
  const int needed = static_cast<int>(text->size()) + 1;
  if (cchData == 0) return needed;
  if (cchData < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text->copy(lpLCData, text->size());
  lpLCData[text->size()] = u'\0';
  return needed;
}
