/*
 * Converts text between its narrow, wide and UTF-8 forms through the platform functions, with a
 * null pointer giving an empty string instead of being passed on.
 */
#include "registration/kit/Conversions.h"

#include "win/text.h"

std::u16string MultiByteToWideDup(const char* text) {
  return text != nullptr ? platform::ClassicToWide(text) : std::u16string();
}

std::string WideToUtf8Dup(const char16_t* text) {
  return text != nullptr ? platform::WideToUtf8(text) : std::string();
}

std::u16string Utf8ToWideDup(const char* text) {
  return text != nullptr ? platform::Utf8ToWide(text) : std::u16string();
}

std::string WideToMultiByteDup(std::u16string_view text) {
  std::string narrow;
  platform::ClassicToNarrow(text, narrow);
  return narrow;
}
