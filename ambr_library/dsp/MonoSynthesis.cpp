#include "ambr_library/dsp/RateFamily.h"
#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

void ProcessMonoSynthesis(const MonoSynthesis& stage, const float* centre, float* left,
                          float* right, std::size_t n) {
  if (stage.enable.Get() == 0) {
    const float gain = stage.disabledGain.Get();
    for (std::size_t i = 0; i < n; ++i) left[i] = right[i] = centre[i] * gain;
    return;
  }
  MonoSynthesisWork& work = *stage.work;
  const float gain = stage.enabledGain.Get();
  for (std::size_t i = 0; i < n; ++i) left[i] = right[i] = gain * centre[i];
  for (int k = 0; k < 3; ++k) {
    AllPassForm(kMonoSynthesisLeft[k], work.left[k], left, n);
    AllPassForm(kMonoSynthesisRight[k], work.right[k], right, n);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const float l = left[i];
    const float r = right[i];
    left[i] = l + r;
    right[i] = l - r;
  }
  work.guard.Run();
}

}  // namespace ambr::dsp
