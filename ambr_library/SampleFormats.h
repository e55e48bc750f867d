// The host's sample formats and their conversion to and from the effect's float planes.
// PCM samples are little-endian, read and written byte by byte.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "win/types.h"

namespace ambr {

// value limited to [low, high]; NaN gives 0, so every input has a defined result. Written without
// branches: the limits keep NaN, which the last step alone turns to 0.
inline double ClampOrZero(double value, double low, double high) {
  const double limited = std::min(std::max(value, low), high);
  return limited == limited ? limited : 0.0;
}

// A plane sample limited to [-1, 1], scaled and truncated toward zero.
inline std::int64_t Quantise(float sample, double scale) {
  return static_cast<std::int64_t>(ClampOrZero(sample, -1.0, 1.0) * scale);
}

// The low bytes of value, least significant first.
inline void StoreLittleEndian(BYTE* p, std::int64_t value, std::size_t bytes) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(bits >> (8 * i));
}

// Unsigned, 128 for silence.
struct Pcm8 {
  static constexpr std::size_t kBytes = 1;
  static float Read(const BYTE* p) { return static_cast<float>(p[0] - 128) * (1.0f / 128.0f); }
  static void Write(BYTE* p, float sample) {
    StoreLittleEndian(p, static_cast<std::int64_t>(ClampOrZero(sample, -1.0, 1.0) * 127.0 + 128.0), kBytes);
  }
  static void WriteSilence(BYTE* p) { p[0] = 128; }
};

// Two's complement, 16, 24 or 32 bits: value / 2^(bits - 1) in, × (2^(bits - 1) - 1) out.
template <std::size_t Bytes>
struct SignedPcm {
  static constexpr std::size_t kBytes = Bytes;
  static constexpr int kShift = 32 - 8 * static_cast<int>(Bytes);  // puts the sign bit on top
  static constexpr std::uint64_t kHalfRange = std::uint64_t{1} << (8 * Bytes - 1);

  static float Read(const BYTE* p) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < Bytes; ++i) bits |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    const std::int32_t value = static_cast<std::int32_t>(bits << kShift) >> kShift;
    return static_cast<float>(value) * (1.0f / static_cast<float>(kHalfRange));
  }
  // The clamp to [-1, 1] keeps the product within the width's range.
  static void Write(BYTE* p, float sample) {
    StoreLittleEndian(p, Quantise(sample, static_cast<double>(kHalfRange - 1)), Bytes);
  }
  static void WriteSilence(BYTE* p) { StoreLittleEndian(p, 0, Bytes); }
};

using Pcm16 = SignedPcm<2>;
using Pcm24 = SignedPcm<3>;
using Pcm32 = SignedPcm<4>;

// The float path: interleaved floats on the integer scale of the stream's width.
class FloatPathFormat {
 public:
  // 32-bit streams stop 4096 short of the integer range at both ends.
  explicit FloatPathFormat(USHORT bitsPerSample)
      : scale_(std::ldexp(1.0, bitsPerSample - 1)),
        high_(bitsPerSample == 32 ? scale_ - 4096.0 : scale_ - 1.0),
        low_(bitsPerSample == 32 ? -high_ : -scale_),
        inverse_(static_cast<float>(1.0 / scale_)) {}

  // The scale is a power of two, so multiplying by its exact inverse rounds as dividing would.
  float ToPlane(float sample) const { return sample * inverse_; }

  // Scaled, clamped and truncated toward zero; the clamp comes first, in floating point, so
  // that NaN (0), the infinities and values beyond any integer range have a defined result.
  float FromPlane(float sample) const {
    const double limited = ClampOrZero(static_cast<double>(sample) * scale_, low_, high_);
    return static_cast<float>(static_cast<std::int64_t>(limited));
  }

 private:
  double scale_;
  double high_;
  double low_;
  float inverse_;
};

}  // namespace ambr
