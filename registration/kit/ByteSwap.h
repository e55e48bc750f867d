// Byte order of the packet protocol's big-endian fields.
#pragma once

#include "win/types.h"

inline void SwapBytes16(WORD& value) { value = static_cast<WORD>((value >> 8) | (value << 8)); }

inline void SwapBytes32(DWORD& value) {
  WORD low = static_cast<WORD>(value & 0xFFFF);
  WORD high = static_cast<WORD>(value >> 16);
  SwapBytes16(low);
  SwapBytes16(high);
  value = (static_cast<DWORD>(low) << 16) | high;
}
