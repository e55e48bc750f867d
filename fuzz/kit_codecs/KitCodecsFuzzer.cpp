// Field values on their way out: base64 for the form data and URL escaping for query texts.
// Both must be decodable back into what went in, by a decoder that is not theirs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/Utf16Checks.h"
#include "registration/kit/Base64.h"
#include "registration/kit/Conversions.h"
#include "registration/kit/UrlEscape.h"

namespace {

// Gives -1 for '=' too, so a caller has to deal with padding before it asks for a value.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard base64 without line feeds; nothing when a character is outside the alphabet.
std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string out;
  unsigned group = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    const int value = Sextet(c);
    if (value < 0) return std::nullopt;
    // Old bits are never cleared from group: unsigned shifts drop them at the top, and the 0xFF
    // mask below hides the rest. For "TQ==", T is 19 and Q is 16, so group is 1232 with 12 bits;
    // shifting by 4 gives 77, 'M', and the 4 spare bits are dropped.
    group = (group << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((group >> bits) & 0xFF));
    }
  }
  return out;
}

void CheckBase64(const std::string& narrow) {
  const std::string encoded = Base64Encode(narrow.c_str());
  const std::string input(narrow.c_str());  // the encoder stops at the first NUL
  // Only whole groups of three count towards line feeds, one per 19 groups (76 characters). So 57
  // bytes give 76 + 1 characters, while 56 bytes also fill 76 but get no feed.
  const std::size_t groups = input.size() / 3;
  fuzz::Check(encoded.size() == 4 * ((input.size() + 2) / 3) + groups / 19, "base64 text has another length");
  std::string joined;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '\n') {
      joined.push_back(encoded[i]);
      continue;
    }
    // Feeds are not added to joined, so the second one is due at 152, not 153.
    fuzz::Check(joined.size() % 76 == 0, "a base64 line feed is not after 76 characters");
  }
  const auto decoded = DecodeBase64(joined);
  fuzz::Check(decoded.has_value() && *decoded == input, "base64 text does not decode to its input");
}

// Lower-case digits are refused on purpose, as the escape form checked here is upper-case only.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

void CheckUrlEscape(const std::u16string& text) {
  const std::u16string escaped = UrlEscape(text);
  std::string bytes;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char16_t c = escaped[i];
    if (c != u'%') {
      const bool plain = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
      fuzz::Check(plain, "an escaped URL text holds a character that needs escaping");
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    // An escape cut off by the end of the text yields -1 and fails the check below instead of
    // being read past the end.
    const int high = i + 1 < escaped.size() ? HexValue(escaped[i + 1]) : -1;
    const int low = i + 2 < escaped.size() ? HexValue(escaped[i + 2]) : -1;
    fuzz::Check(high >= 0 && low >= 0, "a URL escape is not % and two upper-case hex digits");
    bytes.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  // An unpaired surrogate has no UTF-8 form and a NUL would end c_str() early, so only other texts
  // are compared.
  if (fuzz::IsPlainUtf16(text)) fuzz::Check(Utf8ToWideDup(bytes.c_str()) == text, "an escaped URL text does not unescape to its input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 13) return 0;
  fuzz::FuzzInput input(data, size);
  // The input's own first word sets where the base64 bytes end and the URL text begins.
  const auto narrow = input.Bytes(input.Word16());
  CheckBase64(std::string(narrow.begin(), narrow.end()));
  CheckUrlEscape(input.RestText16());
  return 0;
}
