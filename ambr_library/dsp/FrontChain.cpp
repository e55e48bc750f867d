#include <algorithm>

#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {
namespace {

// One pass, skewed by a sample: the first half of the chain on sample i runs beside the second
// half on sample i - 1, whose bass the slow adaptive gain has then long since made. Each stage
// still sees its samples in order.
template <bool AllOn>
void RunPasses(FrontChainRun& chain, float* left, float* right, std::size_t n) {
  if (n == 0) return;
  float l = left[0];
  float r = right[0];
  float low = chain.TakeBassAndWiden<AllOn>(l, r);
  for (std::size_t i = 1; i < n; ++i) {
    float nextL = left[i];
    float nextR = right[i];
    const float nextLow = chain.TakeBassAndWiden<AllOn>(nextL, nextR);
    chain.AddBassAndHighsThenLimit<AllOn>(l, r, low);
    left[i - 1] = l;
    right[i - 1] = r;
    l = nextL;
    r = nextR;
    low = nextLow;
  }
  chain.AddBassAndHighsThenLimit<AllOn>(l, r, low);
  left[n - 1] = l;
  right[n - 1] = r;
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
