// The float values that are not numbers, which every entry point must refuse or clean.
#pragma once

#include <limits>

namespace ambr::testing {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace ambr::testing
