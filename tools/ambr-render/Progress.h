// A progress indication on standard error for long streams.
#pragma once

#include <cstdint>

namespace ambr::render {

class Progress {
 public:
  // Shown only for streams of at least kMinimumSeconds, and not when quiet.
  static constexpr double kMinimumSeconds = 60.0;

  Progress(std::int64_t totalFrames, int rate, bool quiet);
  void Update(std::int64_t doneFrames);
  void Finish();

 private:
  std::int64_t total_;
  bool shown_;
  bool terminal_;
  int lastPercent_ = -1;
};

}  // namespace ambr::render
