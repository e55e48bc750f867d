#include "tools/ambr-render/Progress.h"

#include <unistd.h>

#include <cstdio>

namespace ambr::render {

Progress::Progress(std::int64_t totalFrames, int rate, bool quiet)
    : total_(totalFrames),
      shown_(!quiet && rate > 0 && static_cast<double>(totalFrames) / rate >= kMinimumSeconds),
      terminal_(isatty(STDERR_FILENO) != 0) {}

// On a terminal the line is rewritten at every percent; elsewhere a line every tenth.
void Progress::Update(std::int64_t doneFrames) {
  if (!shown_ || total_ <= 0) return;
  const int percent = static_cast<int>(doneFrames * 100 / total_);
  if (percent == lastPercent_ || (!terminal_ && percent % 10 != 0)) return;
  lastPercent_ = percent;
  std::fprintf(stderr, terminal_ ? "\rrendering %3d%%" : "rendering %3d%%\n", percent);
  std::fflush(stderr);
}

void Progress::Finish() {
  if (shown_ && terminal_) std::fprintf(stderr, "\n");
}

}  // namespace ambr::render
