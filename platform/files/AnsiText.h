// Text in the machine's ANSI code page, as narrow Windows functions and 8-bit files hold it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string AnsiToWide(std::string_view bytes);
// Characters the code page lacks become '?'.
std::string WideToAnsi(std::u16string_view text);

}  // namespace platform
