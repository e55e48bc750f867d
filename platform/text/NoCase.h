// Name comparison without regard to case, unit by unit with the system's simple upper-case
// mapping: how the file system, the registry and profile files compare names.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The upper-case form of one UTF-16 unit.
char16_t UpcaseUnit(char16_t c);
std::u16string Upcase(std::u16string_view text);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
// Orders as the upper-case forms compare, without making them.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return CompareNoCase(a, b) < 0; }
};

}  // namespace platform
