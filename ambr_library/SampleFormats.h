// The host's sample formats and their conversion to and from the effect's float planes.
// PCM samples are little-endian, read and written byte by byte.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ambr_library/dsp/Lanes.h"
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

// Runs of contiguous samples, as a block's interleaved frames lie in the buffer, one by one. A
// codec may convert its runs four samples at a time instead, with the same result.
template <typename Codec>
void ReadEach(const BYTE* in, float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = Codec::Read(in + i * Codec::kBytes);
}

template <typename Codec>
void WriteEach(const float* in, BYTE* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Codec::Write(out + i * Codec::kBytes, in[i]);
}

// The lanes limited to [low, high], NaN lanes 0; as ClampOrZero, whose double-precision limits
// the single-precision ones equal exactly.
inline dsp::Lanes ClampOrZeroLanes(dsp::Lanes x, float low, float high) {
  x = x == x ? x : dsp::Lanes{};
  return dsp::Min(dsp::Max(x, dsp::Lanes{} + low), dsp::Lanes{} + high);
}

// Unsigned, 128 for silence.
struct Pcm8 {
  static constexpr std::size_t kBytes = 1;
  static float Read(const BYTE* p) { return static_cast<float>(p[0] - 128) * (1.0f / 128.0f); }
  static void Write(BYTE* p, float sample) {
    StoreLittleEndian(p, static_cast<std::int64_t>(ClampOrZero(sample, -1.0, 1.0) * 127.0 + 128.0), kBytes);
  }
  static void WriteSilence(BYTE* p) { p[0] = 128; }
  static void ReadRun(const BYTE* in, float* out, std::size_t count) { ReadEach<Pcm8>(in, out, count); }
  static void WriteRun(const float* in, BYTE* out, std::size_t count) { WriteEach<Pcm8>(in, out, count); }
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

  static void ReadRun(const BYTE* in, float* out, std::size_t count) {
    std::size_t done = 0;
    if constexpr (kPairsInLanes) {
      // Eight samples in four 32-bit lanes: each lane's low half is one sample, its high half the next.
      for (; done + 8 <= count; done += 8) {
        dsp::LaneInts pairs;
        std::memcpy(&pairs, in + done * Bytes, sizeof pairs);
        const dsp::Lanes even = __builtin_convertvector((pairs << 16) >> 16, dsp::Lanes) * kInverse;
        const dsp::Lanes odd = __builtin_convertvector(pairs >> 16, dsp::Lanes) * kInverse;
        const dsp::Lanes first = __builtin_shufflevector(even, odd, 0, 4, 1, 5);
        const dsp::Lanes second = __builtin_shufflevector(even, odd, 2, 6, 3, 7);
        std::memcpy(out + done, &first, sizeof first);
        std::memcpy(out + done + 4, &second, sizeof second);
      }
    }
    ReadEach<SignedPcm>(in + done * Bytes, out + done, count - done);
  }

  static void WriteRun(const float* in, BYTE* out, std::size_t count) {
    std::size_t done = 0;
    if constexpr (kPairsInLanes) {
      for (; done + 8 <= count; done += 8) {
        const dsp::LaneInts first = QuantiseLanes(in + done);
        const dsp::LaneInts second = QuantiseLanes(in + done + 4);
        // Each value fits 16 bits, so its low half is the sample.
        using Halves = std::int16_t __attribute__((vector_size(16)));
        const Halves samples = __builtin_shufflevector(std::bit_cast<Halves>(first), std::bit_cast<Halves>(second), 0, 2,
                                                       4, 6, 8, 10, 12, 14);
        std::memcpy(out + done * Bytes, &samples, sizeof samples);
      }
    }
    WriteEach<SignedPcm>(in + done, out + done * Bytes, count - done);
  }

 private:
  // 16-bit runs go through vectors on a little-endian processor, where a 32-bit lane holds two.
  static constexpr bool kPairsInLanes = Bytes == 2 && std::endian::native == std::endian::little;
  static constexpr float kInverse = 1.0f / static_cast<float>(kHalfRange);

  // Write's value for four samples: the product of a sample within [-1, 1] and a 16-bit scale is
  // exact in double precision, as Quantise takes it.
  static dsp::LaneInts QuantiseLanes(const float* in) {
    dsp::Lanes x;
    std::memcpy(&x, in, sizeof x);
    using Doubles = double __attribute__((vector_size(32)));
    const Doubles scaled = __builtin_convertvector(ClampOrZeroLanes(x, -1.0f, 1.0f), Doubles) *
                           static_cast<double>(kHalfRange - 1);
    return __builtin_convertvector(scaled, dsp::LaneInts);
  }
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

  void ToPlaneRun(const float* in, float* out, std::size_t count) const {
    std::size_t done = 0;
    for (; done + 4 <= count; done += 4) {
      dsp::Lanes x;
      std::memcpy(&x, in + done, sizeof x);
      x = x * inverse_;
      std::memcpy(out + done, &x, sizeof x);
    }
    for (; done < count; ++done) out[done] = ToPlane(in[done]);
  }

  // Scaled, clamped and truncated toward zero; the clamp comes first, in floating point, so
  // that NaN (0), the infinities and values beyond any integer range have a defined result.
  float FromPlane(float sample) const {
    const double limited = ClampOrZero(static_cast<double>(sample) * scale_, low_, high_);
    return static_cast<float>(static_cast<std::int64_t>(limited));
  }

  // FromPlane four at a time in single precision: the scale is a power of two and the limits
  // are integers of at most 24 significant bits, so the scaled value and the limits are the
  // same as in double precision (a product too large for a float is infinite, and limited
  // alike); the limited value fits 32 bits.
  void FromPlaneRun(const float* in, float* out, std::size_t count) const {
    const float scale = static_cast<float>(scale_);
    std::size_t done = 0;
    for (; done + 4 <= count; done += 4) {
      dsp::Lanes x;
      std::memcpy(&x, in + done, sizeof x);
      const dsp::Lanes limited = ClampOrZeroLanes(x * scale, static_cast<float>(low_), static_cast<float>(high_));
      x = __builtin_convertvector(__builtin_convertvector(limited, dsp::LaneInts), dsp::Lanes);
      std::memcpy(out + done, &x, sizeof x);
    }
    for (; done < count; ++done) out[done] = FromPlane(in[done]);
  }

 private:
  double scale_;
  double high_;
  double low_;
  float inverse_;
};

}  // namespace ambr
