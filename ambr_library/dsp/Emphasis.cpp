// The two high-frequency stages: Crispel's lift and Vantor's shelf.
#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {

void ProcessCrispel(const CrispelStage& stage, const float* x, float* y, std::size_t n) {
  CrispelRun run(stage);
  for (std::size_t i = 0; i < n; ++i) y[i] = run(x[i]);
  run.Finish();
}

void ProcessVantor(const VantorStage& stage, const float* x, float* y, std::size_t n) {
  VantorRun run(stage);
  for (std::size_t i = 0; i < n; ++i) y[i] = run(x[i]);
  run.Finish();
}

}  // namespace ambr::dsp
