/*
 * Packs a language code into three bytes and keeps the program's current language in one static
 * object, which the getter copies out and the setter overwrites.
 */
#include "registration/kit/LangCode.h"

#include "registration/kit/CodeBytes.h"

namespace {
LangCode& CurrentLanguage() {
  static LangCode current(u"EN");
  return current;
}
}  // namespace

LangCode::LangCode() : bytes_{'?', '?', '?'} {}

LangCode::LangCode(std::string_view text) : bytes_(LowBytesOf<3>(text)) {}

LangCode::LangCode(std::u16string_view text) : bytes_(LowBytesOf<3>(text)) {}

std::u16string LangCode::GetText() const { return TextOfBytes(bytes_); }

// "EN" gives 69 * 33 + 78 = 2355. Equal codes hash alike because the text comes from the compared
// bytes.
DWORD LangCode::Hash() const {
  DWORD h = 0;
  for (char16_t c : GetText()) h = h * 33 + c;
  return h;
}

LangCode GetCurrentLanguage() { return CurrentLanguage(); }

void SetCurrentLanguage(const LangCode& language) { CurrentLanguage() = language; }
