#include <algorithm>

#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {

void ProcessFrontChain(const FrontGroup& front, float* left, float* right, std::size_t n) {
  n = std::min(n, kBlockSize);
  FrontChainRun chain(front);
  float bass[kBlockSize];
  for (std::size_t i = 0; i < n; ++i) bass[i] = chain.TakeBassAndWiden(left[i], right[i]);
  for (std::size_t i = 0; i < n; ++i) chain.AddBassAndHighsThenLimit(left[i], right[i], bass[i]);
  chain.Finish();
}

}  // namespace ambr::dsp
