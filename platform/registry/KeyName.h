// Key and value names: compared without regard to case, the way the registry compares them
// (each character upper-cased on its own, then compared by value: platform/text/NoCase.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/NoCase.h"
#include "win/types.h"

namespace platform {

constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;

// Splits a relative key path "a\b\c" into its names. A single trailing backslash is allowed.
// ERROR_BAD_PATHNAME for a leading or doubled backslash; ERROR_INVALID_PARAMETER for a name
// longer than kMaxKeyNameLength or holding a line break (the hive file keeps one key per line).
// The names are views into path.
LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string_view>& names);

// Whether path names top or a key below it, without regard to case.
bool PathIsAtOrBelow(std::u16string_view path, std::u16string_view top);

}  // namespace platform
