/*
 * XORs each unit with the eight-unit key in turn, so unit 9 meets key unit 1; null text is
 * ignored.
 */
#include "registration/delivery/UnscrambleItem.h"

#include <cstddef>

namespace {
constexpr WCHAR kScrambleKey[8] = {0x5A3C, 0x4B2D, 0x6E1F, 0x5D48, 0x4C37, 0x6A29, 0x5B46, 0x4E53};
}  // namespace

void UnscrambleItem(WCHAR* text) {
  if (text == nullptr) return;
  for (std::size_t i = 0; text[i] != 0; ++i) text[i] = static_cast<WCHAR>(text[i] ^ kScrambleKey[i % 8]);
}
