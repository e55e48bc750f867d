/*
 * Runs at most kBlockSize samples of a pair in place through one SurroundRun, whose Finish stores
 * the state back.
 */
#include <algorithm>

#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {

void ProcessSurround(const SurroundStage& stage, float* left, float* right, std::size_t n) {
  n = std::min(n, kBlockSize);
  SurroundRun run(stage);
  for (std::size_t i = 0; i < n; ++i) run(left[i], right[i]);
  run.Finish();
}

}  // namespace ambr::dsp
