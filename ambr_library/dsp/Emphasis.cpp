// The two high-frequency stages: Crispel's lift and Vantor's shelf.
#include <algorithm>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

void ProcessCrispel(const CrispelStage& stage, const float* x, float* y, std::size_t n) {
  CrispelWork& work = *stage.work;
  const float gain = stage.level.Get() * 4.0f;
  Biquad(*work.coeffs, work.state, x, y, n);
  for (std::size_t i = 0; i < n; ++i) y[i] = y[i] * gain;
  work.guard.Run();
}

void ProcessVantor(const VantorStage& stage, const float* x, float* y, std::size_t n) {
  VantorWork& work = *stage.work;
  const float level = stage.level.Get();
  std::copy(x, x + n, y);
  FirstOrder(*work.coeffs, work.state, y, n);
  for (std::size_t i = 0; i < n; ++i) y[i] = level * y[i];
  work.guard.Run();
}

}  // namespace ambr::dsp
