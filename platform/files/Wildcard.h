// Search patterns as FindFirstFileW reads them.
#pragma once

#include <string_view>

namespace platform {

// Case is ignored. "*" matches any run of letters, but a "*" followed by "." leaves the name's
// last dot to that "."; "?" matches one letter, or none at the end of the name or before a dot;
// a "." matches a dot, or the end of a name without one ("*.*" matches every name, "*." the
// names without an extension).
bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace platform
