#include <algorithm>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {
namespace {

void Add(float* plane, const float* y, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) plane[i] = plane[i] + y[i];
}

void Scale(float* plane, float gain, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) plane[i] = plane[i] * gain;
}

}  // namespace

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
  float y[kBlockSize];
  const auto addStage = [&](const auto& stage, auto process, float* plane, const float* copy) {
    if (stage.enable.Get() == 0) return;
    process(stage, copy, y, n);
    Add(plane, y, n);
  };
  addStage(front.crispelLeft, ProcessCrispel, left, copyLeft);
  addStage(front.crispelRight, ProcessCrispel, right, copyRight);
  addStage(front.vantorLeft, ProcessVantor, left, copyLeft);
  addStage(front.vantorRight, ProcessVantor, right, copyRight);
  if (limiter) {
    ProcessLimiter(front.limiter, left, right, n);
    Scale(left, 4.0f, n);
    Scale(right, 4.0f, n);
  }
}

}  // namespace ambr::dsp
