// Values the machine's administrator sets for the registration program under
// HKLM\SOFTWARE\Harrowgate\Enrolla.
#pragma once

#include <optional>
#include <string>

inline constexpr const char16_t* kEnrollaKey = u"SOFTWARE\\Harrowgate\\Enrolla";

// The REG_SZ value (at most 1023 characters), or nothing when the key, the value or its type is
// missing.
std::optional<std::u16string> ReadEnrollaSetting(const char16_t* name);
