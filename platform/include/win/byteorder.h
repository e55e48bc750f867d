// Integers as Windows lays them out in memory, in files and in requests: least significant byte
// first, whatever the host's own order.
#pragma once

#include <cstddef>
#include <type_traits>

#include "win/types.h"

namespace platform {

// Writes the low `size` bytes of value (at most sizeof(Integer)) to out.
template <class Integer>
constexpr void PutLittleEndian(BYTE* out, Integer value, std::size_t size = sizeof(Integer)) {
  const auto bits = static_cast<std::make_unsigned_t<Integer>>(value);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<BYTE>((bits >> (8 * i)) & 0xFF);
}

// Reads `size` bytes (at most sizeof(Integer)) from in; the missing high bytes are zero.
template <class Integer>
constexpr Integer GetLittleEndian(const BYTE* in, std::size_t size = sizeof(Integer)) {
  using Bits = std::make_unsigned_t<Integer>;
  Bits bits = 0;
  for (std::size_t i = 0; i < size; ++i) bits = static_cast<Bits>(bits | (static_cast<Bits>(in[i]) << (8 * i)));
  return static_cast<Integer>(bits);
}

}  // namespace platform
