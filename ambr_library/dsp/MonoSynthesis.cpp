/*
 * Makes a left and a right plane out of one centre plane. Two chains of three all-pass steps start
 * from the same scaled sample, and their sum and difference become the two sides.
 */
#include <algorithm>

#include "ambr_library/dsp/RateFamily.h"
#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

void ProcessMonoSynthesis(const MonoSynthesis& stage, const float* centre, float* left,
                          float* right, std::size_t n) {
  // While off, both sides get the same scaled centre and the filter states stay as they were.
  if (stage.enable.Get() == 0) {
    const float gain = stage.disabledGain.Get();
    for (std::size_t i = 0; i < n; ++i) left[i] = right[i] = centre[i] * gain;
    return;
  }
  MonoSynthesisWork& work = *stage.work;
  const float gain = stage.enabledGain.Get();
  // The two all-pass chains side by side, one sample at a time, their states in locals.
  float stateLeft[3];
  float stateRight[3];
  std::copy_n(work.left, 3, stateLeft);
  std::copy_n(work.right, 3, stateRight);
  for (std::size_t i = 0; i < n; ++i) {
    float l = gain * centre[i];
    float r = l;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      l = AllPassStep(kMonoSynthesisLeft[k], stateLeft[k], l);
      r = AllPassStep(kMonoSynthesisRight[k], stateRight[k], r);
    }
    left[i] = l + r;
    right[i] = l - r;
  }
  // The next block resumes from these states.
  std::copy_n(stateLeft, 3, work.left);
  std::copy_n(stateRight, 3, work.right);
  work.guard.Run();
}

}  // namespace ambr::dsp
