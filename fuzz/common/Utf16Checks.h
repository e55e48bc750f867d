// What several targets need to know about UTF-16 text before they expect a round trip through
// UTF-8 to give it back.
#pragma once

#include <string_view>

namespace fuzz {

// Every surrogate in a pair, and no NUL (the narrow forms end at the first one).
inline bool IsPlainUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\0') return false;
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace fuzz
