#include <algorithm>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

void ProcessSurround(const SurroundStage& stage, float* left, float* right, std::size_t n) {
  SurroundWork& work = *stage.work;
  n = std::min(n, kBlockSize);
  const float level = stage.level.Get();
  const float centreGain = stage.centreGain.Get();
  const BiquadCoeffs& shape = stage.headphone.Get() != 0 ? *work.headphone : *work.speaker;

  float d[kBlockSize] = {};  // GCC cannot see that the loop below fills what the filter reads
  for (std::size_t i = 0; i < n; ++i) d[i] = left[i] - right[i];
  Biquad(shape, work.biquad, d, d, n);
  AllPassForm(*work.allPass, work.allPassState, d, n);
  for (std::size_t i = 0; i < n; ++i) {
    const float s = left[i] + right[i];
    left[i] = centreGain * s + level * d[i];
    right[i] = centreGain * s - level * d[i];
  }
  work.guard.Run();
}

}  // namespace ambr::dsp
