#include <algorithm>

#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {
namespace {

template <bool AllOn>
void RunPasses(FrontChainRun& chain, float* left, float* right, std::size_t n) {
  float bass[kBlockSize];
  for (std::size_t i = 0; i < n; ++i) bass[i] = chain.TakeBassAndWiden<AllOn>(left[i], right[i]);
  for (std::size_t i = 0; i < n; ++i) chain.AddBassAndHighsThenLimit<AllOn>(left[i], right[i], bass[i]);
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
