// Element-wise operations on planes of n samples, each written in the order the effect's
// arithmetic is defined.
#pragma once

#include <cstddef>

namespace ambr::dsp {

inline constexpr std::size_t kBlockSize = 16;  // samples in a plane

inline void Fill(float* plane, float value, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) plane[i] = value;
}

inline void CopyPlane(const float* from, float* to, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

// plane = plane × gain
inline void Scale(float* plane, float gain, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) plane[i] = plane[i] * gain;
}

// plane = plane + y
inline void Add(float* plane, const float* y, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) plane[i] = plane[i] + y[i];
}

// plane = plane + y × gain
inline void AddScaled(float* plane, const float* y, float gain, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) plane[i] = plane[i] + y[i] * gain;
}

}  // namespace ambr::dsp
