// Four floats in the lanes of one vector, for running the same filter form over independent
// channels at once. The compiler's vector extension keeps the arithmetic written per element, in
// the same order as the scalar forms, so each lane gives the scalar result bit for bit; on
// processors without vector registers the compiler lowers it to scalar code.
#pragma once

#include <cstdint>

namespace ambr::dsp {

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));
using LaneInts = std::int32_t __attribute__((vector_size(16)));

// All bits set in the lanes that are on, for choosing per lane with `mask ? a : b`.
inline LaneMask LanesOn(bool lane0, bool lane1) { return LaneMask{-std::int32_t{lane0}, -std::int32_t{lane1}, 0, 0}; }

}  // namespace ambr::dsp
