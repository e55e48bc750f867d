// The codeword patterns of PDF417 (clusters 0, 3 and 6), generated from the symbology's table.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kPdf417CodewordCount = 929;

// kPdf417Patterns[cluster / 3][codeword]: 17 modules, the first in bit 16, 1 = bar.
extern const std::array<std::array<uint32_t, kPdf417CodewordCount>, 3> kPdf417Patterns;

