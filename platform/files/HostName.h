// Windows names (UTF-16) and the host's file names (UTF-8 bytes).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Empty when the name holds an unpaired surrogate, which no host name can carry.
std::optional<std::string> HostNameFromWindows(std::u16string_view name);
// Empty when the bytes are not well-formed UTF-8: such host entries are invisible to programs.
std::optional<std::u16string> WindowsNameFromHost(std::string_view name);

}  // namespace platform
