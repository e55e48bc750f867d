#include <algorithm>

#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {
namespace {

// One pass, skewed by two samples: the first part of the chain on sample i runs beside the
// second on sample i - 1 and the third on sample i - 2, so that each part's inputs are made well
// before it needs them and the stages' recursions overlap. Each stage still sees its samples in
// order.
template <bool AllOn>
void RunPasses(FrontChainRun& chain, float* left, float* right, std::size_t n) {
  // A sample between parts: the pair and its low band or bass.
  struct Frame {
    float l, r, low;
  };
  const auto first = [&](std::size_t i) {
    Frame f{left[i], right[i], 0.0f};
    f.low = chain.TakeLowAndWiden<AllOn>(f.l, f.r);
    return f;
  };
  const auto second = [&](Frame f) {
    f.low = chain.AdaptBass<AllOn>(f.low);
    return f;
  };
  const auto third = [&](Frame f, std::size_t i) {
    chain.AddBassAndHighsThenLimit<AllOn>(f.l, f.r, f.low);
    left[i] = f.l;
    right[i] = f.r;
  };
  if (n < 2) {
    if (n == 1) third(second(first(0)), 0);
    return;
  }
  Frame older = second(first(0));
  Frame newer = first(1);
  for (std::size_t i = 2; i < n; ++i) {
    const Frame next = first(i);
    const Frame adapted = second(newer);
    third(older, i - 2);
    older = adapted;
    newer = next;
  }
  third(older, n - 2);
  third(second(newer), n - 1);
}

}  // namespace

void ProcessFrontChain(const FrontGroup& front, float* left, float* right, std::size_t n) {
  n = std::min(n, kBlockSize);
  FrontChainRun chain(front);
  if (chain.AllOn()) {
    RunPasses<true>(chain, left, right, n);
  } else {
    RunPasses<false>(chain, left, right, n);
  }
  chain.Finish();
}

}  // namespace ambr::dsp
