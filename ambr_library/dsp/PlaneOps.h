// Element-wise operations on planes of n samples, each written in the order the effect's
// arithmetic is defined.
#pragma once

#include <cstddef>

namespace ambr::dsp {

inline constexpr std::size_t kBlockSize = 16;  // samples in a plane

// Tells GCC that a loop's iterations are independent; other compilers (the fuzzing builds'
// clang) go without.
#if defined(__GNUC__) && !defined(__clang__)
#define AMBR_SAMPLES_INDEPENDENT _Pragma("GCC ivdep")
#else
#define AMBR_SAMPLES_INDEPENDENT
#endif

// Runs op(i) for i below n. Nearly every block is a whole one, and a loop of a fixed length
// compiles to straight vector code without the checks a loop of any length needs. op works on
// sample i alone, and two planes are either one plane or apart, so no sample depends on another
// and the compiler may take several at once whatever planes op names.
template <typename Op>
[[gnu::always_inline]] inline void ForEachSample(std::size_t n, Op op) {
  if (n == kBlockSize) {
    AMBR_SAMPLES_INDEPENDENT
    for (std::size_t i = 0; i < kBlockSize; ++i) op(i);
  } else {
    AMBR_SAMPLES_INDEPENDENT
    for (std::size_t i = 0; i < n; ++i) op(i);
  }
}

#undef AMBR_SAMPLES_INDEPENDENT

inline void Fill(float* plane, float value, std::size_t n) {
  ForEachSample(n, [=](std::size_t i) { plane[i] = value; });
}

inline void CopyPlane(const float* from, float* to, std::size_t n) {
  ForEachSample(n, [=](std::size_t i) { to[i] = from[i]; });
}

// plane = plane × gain
inline void Scale(float* plane, float gain, std::size_t n) {
  ForEachSample(n, [=](std::size_t i) { plane[i] = plane[i] * gain; });
}

// plane = plane + y
inline void Add(float* plane, const float* y, std::size_t n) {
  ForEachSample(n, [=](std::size_t i) { plane[i] = plane[i] + y[i]; });
}

// plane = plane + y × gain
inline void AddScaled(float* plane, const float* y, float gain, std::size_t n) {
  ForEachSample(n, [=](std::size_t i) { plane[i] = plane[i] + y[i] * gain; });
}

}  // namespace ambr::dsp
