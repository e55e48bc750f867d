// The three-letter language code ("ENG", "PTB"; "EN" holds a NUL third byte) and the
// program's current language.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "win/types.h"

class LangCode {
 public:
  // "???".
  LangCode();
  // The characters up to the first NUL, at most three (low bytes of wide characters); the
  // remaining bytes are 0.
  explicit LangCode(std::string_view text);
  explicit LangCode(std::u16string_view text);

  bool operator==(const LangCode& other) const = default;

  // The code up to its first NUL byte.
  std::u16string GetText() const;
  // h = h * 33 + c over the characters of GetText.
  DWORD Hash() const;

 private:
  std::array<BYTE, 3> bytes_;
};

// "EN" until the application chooses the run's language.
LangCode GetCurrentLanguage();
void SetCurrentLanguage(const LangCode& language);
