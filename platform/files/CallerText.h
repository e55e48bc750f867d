// Text handed in by callers, and handed back into their buffers the way most Windows functions do.
#pragma once

#include <string_view>

#include "win/types.h"

namespace platform {

// A caller's string; a null pointer reads as empty text.
inline std::u16string_view ViewOf(LPCWSTR text) { return text == nullptr ? std::u16string_view() : std::u16string_view(text); }

// When the buffer holds the text and its terminator: copies both and returns the length.
// Otherwise copies nothing and returns the size needed, terminator included.
DWORD CopyOrNeed(std::u16string_view text, LPWSTR buffer, DWORD size);
// Copies as much as fits and always terminates (when size is not 0); returns the units copied.
DWORD CopyTruncated(std::u16string_view text, LPWSTR buffer, DWORD size);

}  // namespace platform
