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

// Per lane x where x > y, else y; and x where x < y, else y (so y where either is NaN). On
// processors with SSE each is the one instruction that computes exactly that.
inline Lanes Max(Lanes x, Lanes y) {
#if defined(__SSE__)
  return __builtin_ia32_maxps(x, y);
#else
  return x > y ? x : y;
#endif
}

inline Lanes Min(Lanes x, Lanes y) {
#if defined(__SSE__)
  return __builtin_ia32_minps(x, y);
#else
  return x < y ? x : y;
#endif
}

inline float Lane(float x, int) { return x; }
inline float Lane(Lanes x, int lane) { return x[lane]; }
inline void SetLane(float& x, int, float value) { x = value; }
inline void SetLane(Lanes& x, int lane, float value) { x[lane] = value; }

// Four vectors as the rows of a 4×4 matrix, turned into its columns: four samples of four
// planes into the four planes' values at each sample, and back.
inline void Transpose(Lanes& a, Lanes& b, Lanes& c, Lanes& d) {
  const Lanes ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
  const Lanes cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
  const Lanes ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Lanes cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  a = __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5);
  b = __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7);
  c = __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5);
  d = __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7);
}

// All bits set in the lanes that are on, for choosing per lane with `mask ? a : b`.
inline LaneMask LanesOn(bool lane0, bool lane1) { return LaneMask{-std::int32_t{lane0}, -std::int32_t{lane1}, 0, 0}; }

}  // namespace ambr::dsp
