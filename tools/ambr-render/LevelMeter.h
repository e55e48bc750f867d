// Peak and RMS level of a stream of libsndfile integers, in dB below full scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tools/ambr-render/StreamFormat.h"

namespace ambr::render {

class LevelMeter {
 public:
  void Add(const std::int32_t* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const double x = samples[i] / kFullScale;
      peak_ = std::max(peak_, std::fabs(x));
      squares_ += x * x;
    }
    count_ += count;
  }

  double PeakDecibels() const { return Decibels(peak_); }
  double RmsDecibels() const { return count_ == 0 ? Decibels(0.0) : Decibels(std::sqrt(squares_ / count_)); }

 private:
  static double Decibels(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity();
  }

  double peak_ = 0.0;
  double squares_ = 0.0;
  std::size_t count_ = 0;
};

}  // namespace ambr::render
