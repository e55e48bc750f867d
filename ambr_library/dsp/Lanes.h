// Four floats in the lanes of one vector, for running the same filter form over independent
// channels at once. The compiler's vector extension keeps the arithmetic written per element, in
// the same order as the scalar forms, so each lane gives the scalar result bit for bit; on
// processors without vector registers the compiler lowers it to scalar code.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace ambr::dsp {

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));
using LaneInts = std::int32_t __attribute__((vector_size(16)));

// Helpers written once for a float and for lanes, for code over either.
inline float Abs(float x) { return std::fabs(x); }
inline Lanes Abs(Lanes x) { return std::bit_cast<Lanes>(std::bit_cast<LaneInts>(x) & 0x7FFFFFFF); }

inline float Lane(float x, int) { return x; }
inline float Lane(Lanes x, int lane) { return x[lane]; }
inline void SetLane(float& x, int, float value) { x = value; }
inline void SetLane(Lanes& x, int lane, float value) { x[lane] = value; }

// All bits set in the lanes that are on, for choosing per lane with `mask ? a : b`.
inline LaneMask LanesOn(bool lane0, bool lane1) { return LaneMask{-std::int32_t{lane0}, -std::int32_t{lane1}, 0, 0}; }

}  // namespace ambr::dsp
