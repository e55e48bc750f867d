// The byte forms of the short codes (four-character codes, language codes): the low byte of
// each character, and back to text up to the first NUL byte.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "win/types.h"

// The low bytes of the first N characters, or of those before the first NUL when stopAtNul;
// the rest stay 0.
template <std::size_t N, class Char>
constexpr std::array<BYTE, N> LowBytesOf(std::basic_string_view<Char> text, bool stopAtNul = true) {
  std::array<BYTE, N> bytes{};
  for (std::size_t i = 0; i < N && i < text.size() && !(stopAtNul && text[i] == 0); ++i)
    bytes[i] = static_cast<BYTE>(static_cast<std::make_unsigned_t<Char>>(text[i]) & 0xFF);
  return bytes;
}

inline std::u16string TextOfBytes(std::span<const BYTE> bytes) {
  std::u16string text;
  for (BYTE b : bytes) {
    if (b == 0) break;
    text.push_back(static_cast<char16_t>(b));
  }
  return text;
}
