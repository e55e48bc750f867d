// The system's message table: the texts FormatMessageW gives for the error codes the platform
// sets, in English, without the line break each message ends with.
#pragma once

#include <optional>
#include <string_view>

#include "win/types.h"

namespace platform {

std::optional<std::u16string_view> SystemMessageText(DWORD code);

}  // namespace platform
