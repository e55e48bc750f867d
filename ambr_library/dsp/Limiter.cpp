#include <algorithm>
#include <cmath>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/WorkArea.h"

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
  LimiterWork& work = *stage.work;
  const float minimumGain = 1.0f - 0.75f * stage.floor.Get();
  float g = work.gain;
  for (std::size_t i = 0; i < n; ++i) {
    const float l = g * left[i];
    const float q = g * right[i];
    const float p = std::max(std::fabs(l), std::fabs(q));
    if (p > 0.25f) {
      g = std::max((1.0f - (p - 0.25f) * 0.2f) * g, minimumGain);
      left[i] = g * left[i];
      right[i] = g * right[i];
    } else {
      left[i] = l;
      right[i] = q;
      if (g < 1.0f) g = std::min(g + g * work.release, 1.0f);
    }
  }
  work.gain = g;
}

}  // namespace ambr::dsp
