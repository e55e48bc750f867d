// UTF-8 to UTF-16 and back, replacing what cannot be converted by U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The two halves of a UTF-16 surrogate pair.
constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

class Utf8 {
 public:
  // Appends the decoded text to out. Each maximal invalid subpart of a sequence (a stray
  // continuation byte, a truncated or overlong sequence, an encoded surrogate, a value above
  // U+10FFFF) becomes one U+FFFD. Returns false when any did.
  static bool Decode(std::string_view in, std::u16string& out);
  // Appends the encoded text to out; a lone surrogate becomes U+FFFD. Returns false when any did.
  static bool Encode(std::u16string_view in, std::string& out);
};

}  // namespace platform
