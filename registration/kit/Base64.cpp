/*
 * Encodes three bytes at a time as four characters and pads a last group of one or two bytes.
 */
#include "registration/kit/Base64.h"

#include <cstring>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 57 bytes are 19 groups of three, or 76 characters.
constexpr std::size_t kBytesPerLine = 57;
}  // namespace

std::string Base64Encode(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const std::size_t length = std::strlen(text);
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    // "Man" is 4D 61 6E, which splits into 19, 22, 5, 46 and gives "TWFu".
    const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(group >> shift) & 0x3F]);
    if ((i + 3) % kBytesPerLine == 0) out.push_back('\n');
  }
  const std::size_t rest = length - i;
  if (rest > 0) {
    // Absent bytes count as zero bits: "M" gives "TQ==", "Ma" gives "TWE=".
    const unsigned group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    out.push_back('=');
  }
  return out;
}
