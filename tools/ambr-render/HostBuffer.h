// One buffer of the stream as the host driver hands it to a processor: interleaved PCM bytes
// in place (8-bit unsigned, 16-, 24- and 32-bit little-endian), or floats on the 32-bit integer
// scale from an input to an output buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "ambr_library/AmbrInterfaces.h"
#include "tools/ambr-render/StreamFormat.h"

namespace ambr::render {

// Whatever a header or the options ask for, a host buffer holds no more frames than this (about
// 5.5 s at 48 kHz).
inline constexpr std::size_t kMaxHostBufferFrames = 1 << 18;

// The frames of a buffer of this length at this rate: at least 1, at most kMaxHostBufferFrames.
std::size_t HostBufferFrames(int rate, double milliseconds);

class HostBuffer {
 public:
  HostBuffer(const StreamFormat& format, std::size_t frames);

  // Runs `frames` interleaved frames of libsndfile integers through the processor, in place.
  void Process(AMBRProcessorBase& processor, std::int32_t* samples, std::size_t frames);

 private:
  const StreamFormat format_;
  std::size_t width_;  // bytes per PCM sample
  std::vector<BYTE> bytes_;
  std::vector<float> in_;
  std::vector<float> out_;
};

}  // namespace ambr::render
