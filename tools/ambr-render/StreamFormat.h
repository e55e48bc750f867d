// A stream as the render tool carries it: libsndfile's interleaved 32-bit integers (a sample's
// bits at the top), and the host's format for the processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ambr::render {

struct StreamFormat {
  int rate = 48000;
  int channels = 2;
  std::uint32_t channelMask = 0x3;  // speaker positions, as a wave file's extensible format gives them
  int bits = 16;                    // sample width the host declares: 8, 16, 24 or 32
  bool floating = false;            // float samples: the processor's float path at 32 bits
  int fileFormat = 0;               // libsndfile's major format and subtype
  std::vector<int> channelMap;      // libsndfile's positions, when the file names them

  std::string Describe() const;
};

// No host runs a stream faster; a header beyond it is not a real stream.
inline constexpr int kMaxSampleRate = 768000;

inline constexpr double kFullScale = 2147483648.0;  // of libsndfile's integers

// Float samples on that scale: rounded, saturating beyond full scale; NaN gives 0.
std::int32_t FloatToFullScale(float sample);

// Where the samples come from: a file or the built-in demonstration.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  virtual const StreamFormat& Format() const = 0;
  virtual std::int64_t Frames() const = 0;
  // What the source's header announces; more than Frames() when a file ends early.
  virtual std::int64_t DeclaredFrames() const { return Frames(); }
  // Up to `frames` interleaved frames; fewer only at the end.
  virtual std::size_t Read(std::int32_t* samples, std::size_t frames) = 0;
};

}  // namespace ambr::render
