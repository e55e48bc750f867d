/*
 * Carries a block of libsndfile integers through a processor and back into the same array. Integer
 * formats are packed into bytes that the processor changes in place, while floating formats use
 * separate input and output vectors. The constructor sizes that storage, so Process must not be
 * given more frames than the constructor was.
 */
#include "tools/ambr-render/HostBuffer.h"

#include <cmath>

namespace ambr::render {
namespace {

constexpr std::uint32_t kUnsignedOffset = 0x80;

}  // namespace

std::size_t HostBufferFrames(int rate, double milliseconds) {
  const double frames = std::round(rate * milliseconds / 1000.0);
  // Written as a negation so that NaN also gives 1. Both limits apply before the cast, which is
  // undefined for a double out of range. 48000 Hz and 10 ms give 480 frames.
  if (!(frames >= 1.0)) return 1;
  return frames >= static_cast<double>(kMaxHostBufferFrames) ? kMaxHostBufferFrames : static_cast<std::size_t>(frames);
}

HostBuffer::HostBuffer(const StreamFormat& format, std::size_t frames)
    : format_(format), width_(static_cast<std::size_t>(format.bits / 8)) {
  const std::size_t samples = frames * static_cast<std::size_t>(format.channels);
  if (format.floating) {
    in_.resize(samples);
    out_.resize(samples);
  } else {
    bytes_.resize(samples * width_);
  }
}

void HostBuffer::Process(AMBRProcessorBase& processor, std::int32_t* samples, std::size_t frames) {
  const std::size_t count = frames * static_cast<std::size_t>(format_.channels);
  if (format_.floating) {
    for (std::size_t i = 0; i < count; ++i) in_[i] = static_cast<float>(samples[i]);
    processor.ProcessFloat(in_.data(), static_cast<ULONG>(frames), out_.data());
    // The float path writes whole numbers within 2^31 - 4096 of zero.
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int32_t>(out_[i]);
    return;
  }
  // A sample's bits stand at the top of libsndfile's integer; the host's bytes are its low end
  // first, and 8-bit samples are unsigned.
  const int shift = 32 - format_.bits;
  for (std::size_t i = 0; i < count; ++i) {
    // At 24 bits the shift is 8: 0x12345600 becomes 0x123456 and is stored as 56 34 12.
    std::uint32_t value = static_cast<std::uint32_t>(samples[i]) >> shift;
    // Flipping the top bit maps -128..127 onto 0..255, so silence becomes 0x80; the same flip
    // undoes it afterwards.
    if (width_ == 1) value ^= kUnsignedOffset;
    for (std::size_t b = 0; b < width_; ++b) bytes_[i * width_ + b] = static_cast<BYTE>(value >> (8 * b));
  }
  processor.ProcessPcm(bytes_.data(), static_cast<ULONG>(count * width_));
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < width_; ++b) value |= static_cast<std::uint32_t>(bytes_[i * width_ + b]) << (8 * b);
    if (width_ == 1) value ^= kUnsignedOffset;
    samples[i] = static_cast<std::int32_t>(value << shift);
  }
}

}  // namespace ambr::render
