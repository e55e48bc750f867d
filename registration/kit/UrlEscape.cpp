/*
 * Encodes text byte by byte for a URL query: a blank becomes %20 and "é" becomes %C3%A9. Existing
 * escapes are not recognised, so a second pass turns each % into %25.
 */
#include "registration/kit/UrlEscape.h"

#include "registration/kit/Conversions.h"

std::u16string UrlEscape(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  // Unsigned bytes keep the shift below within 0 to 15 for values above 0x7F.
  for (unsigned char byte : WideToUtf8Dup(std::u16string(text).c_str())) {
    const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    if (plain) {
      out.push_back(byte);
    } else {
      out.push_back(u'%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}
