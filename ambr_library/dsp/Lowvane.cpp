/*
 * Runs the bass stage over two input planes, one sample at a time.
 */
#include <algorithm>

#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {

void ProcessLowvane(const LowvaneStage& stage, float detector, float* a, float* b, float* bass,
                    std::size_t n) {
  // Samples past the sixteenth stay unwritten in bass.
  n = std::min(n, kBlockSize);
  LowvaneRun run(stage, detector);
  for (std::size_t i = 0; i < n; ++i) bass[i] = run(a[i], b[i]);
  run.Finish();
}

}  // namespace ambr::dsp
