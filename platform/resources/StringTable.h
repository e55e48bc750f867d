// String tables: RT_STRING block n holds strings (n - 1) * 16 to n * 16 - 1, each a 16-bit
// length and that many UTF-16 characters (no terminator).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "win/types.h"

namespace platform {

struct StringTableEntry {
  std::u16string text;
  size_t offset = 0;  // of the characters in the block, so callers can point into the resource
};

using StringBlock = std::array<StringTableEntry, 16>;

// Nothing when a length runs past the end; strings missing at the end of a short block are empty.
std::optional<StringBlock> ParseStringBlock(std::span<const BYTE> data);

constexpr WORD StringBlockId(UINT stringId) { return static_cast<WORD>((stringId >> 4) + 1); }

}  // namespace platform
