/*
 * Limits a left and right plane in place, both channels passing through one run as two lanes, or
 * applies a plain gain while the stage is off.
 */
#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {

void ProcessLimiter(const LimiterStage& stage, float* left, float* right, std::size_t n) {
  if (stage.enable.Get() == 0) {
    const float gain = stage.disabledGain.Get();
    for (std::size_t i = 0; i < n; ++i) {
      left[i] = left[i] * gain;
      right[i] = right[i] * gain;
    }
    return;
  }
  LimiterRun run(stage);
  for (std::size_t i = 0; i < n; ++i) {
    const Lanes pair = run(Lanes{left[i], right[i]});
    left[i] = pair[0];
    right[i] = pair[1];
  }
  run.Finish();
}

}  // namespace ambr::dsp
