// Text handed across an interface in task memory, which the receiver frees with CoTaskMemFree.
#pragma once

#include <string_view>

#include "win/com.h"

namespace platform {

// A terminated copy; null when the allocation fails.
LPWSTR TaskMemoryText(std::u16string_view text);

}  // namespace platform
