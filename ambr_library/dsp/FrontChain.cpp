#include <algorithm>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

void ProcessFrontChain(const FrontGroup& front, float* left, float* right, std::size_t n) {
  n = std::min(n, kBlockSize);
  // A switch read twice could change in between and leave the pre-scale without its undoing.
  const bool limiter = front.limiter.enable.Get() != 0;
  const bool lowvane = front.lowvane.enable.Get() != 0;

  float detector = 0.0f;
  if (limiter) {
    Scale(left, 0.25f, n);
    Scale(right, 0.25f, n);
    detector = 4.0f;
  }
  float bass[kBlockSize];
  if (lowvane) ProcessLowvane(front.lowvane, detector, left, right, bass, n);
  if (front.surround.enable.Get() != 0) ProcessSurround(front.surround, left, right, n);
  float copyLeft[kBlockSize];
  float copyRight[kBlockSize];
  std::copy(left, left + n, copyLeft);
  std::copy(right, right + n, copyRight);
  if (lowvane) {
    Add(left, bass, n);
    Add(right, bass, n);
  }
  AddStageOutput(front.crispelLeft, ProcessCrispel, copyLeft, left, n);
  AddStageOutput(front.crispelRight, ProcessCrispel, copyRight, right, n);
  AddStageOutput(front.vantorLeft, ProcessVantor, copyLeft, left, n);
  AddStageOutput(front.vantorRight, ProcessVantor, copyRight, right, n);
  if (limiter) {
    ProcessLimiter(front.limiter, left, right, n);
    Scale(left, 4.0f, n);
    Scale(right, 4.0f, n);
  }
}

}  // namespace ambr::dsp
