// The demonstration signal: a few seconds of a small stereo arrangement (pad chords, a bass
// line, a plucked arpeggio moving across the stereo field, kick and hi-hat) at 48 kHz, 16 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/ambr-render/StreamFormat.h"

namespace ambr::render {

class DemoSignal : public SampleSource {
 public:
  static constexpr double kSeconds = 8.0;

  DemoSignal();

  const StreamFormat& Format() const override { return format_; }
  std::int64_t Frames() const override { return static_cast<std::int64_t>(samples_.size() / 2); }
  std::size_t Read(std::int32_t* samples, std::size_t frames) override;

 private:
  StreamFormat format_;
  std::vector<std::int16_t> samples_;  // interleaved left and right
  std::size_t position_ = 0;           // in frames
};

}  // namespace ambr::render
