// Setters rewrite a processor's records while its audio thread reads them, without a lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/tests/BoundStages.h"

namespace ambr::dsp {
namespace {

// One thread cycles the setters through valid values while this one runs the stages on the same
// records. The moment at which a change lands differs from run to run, so the test asks only that
// the output stays finite.
TEST(SharedRecords, SettersRunWhileBlocksAreProcessed) {
  BoundStages bound;
  StageRecords& records = bound.records;
  WorkArea& work = *bound.work;
  std::atomic<bool> done{false};

  std::thread setter([&] {
    for (int i = 0; !done.load(); ++i) {
      SetSize(records.front.lowvane, i % 8);
      SetSize(records.lowvaneSub, (i + 3) % 8);
      SetLevel(records.front.lowvane, float(i % 11) / 10.0f);
      SetCrispelFrontLevel(records.front, float(i % 5) / 4.0f);
      SetLevel(records.vantorCenter, float(i % 3) / 2.0f);
      SetEnable(records.front.surround.enable, i % 2);
      // Every fourth pass selects the headphone layout, so the surround filter is switched back
      // and forth while in use.
      SetOutputMask(records.front.surround, (i % 4) ? 0x03u : 0x43u);
      SetFilterSet(&work, i % 4);
    }
  });

  float left[kBlockSize];
  float right[kBlockSize];
  float sub[kBlockSize];
  bool finite = true;
  for (int block = 0; block < 4000; ++block) {
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      left[i] = std::sin(float(block * kBlockSize + i) * 0.01f);
      right[i] = std::cos(float(block * kBlockSize + i) * 0.013f);
      sub[i] = left[i];
    }
    ProcessFrontChain(records.front, left, right, kBlockSize);
    ProcessLowvane(records.lowvaneSub, 0.0f, sub, sub, sub, kBlockSize);
    // The pair is fetched once per block, so a filter set chosen meanwhile is picked up at the
    // next block.
    const CrossoverPair& pair = work.Crossover();
    Biquad(pair.subLowPass, work.core.subCrossover, sub, sub, kBlockSize);
    ProcessVantor(records.vantorCenter, left, sub, kBlockSize);
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]) && std::isfinite(sub[i]);
    }
  }
  done = true;
  // The lambda holds references to locals, so it must end before they go. An ASSERT that returned
  // earlier would destroy a joinable std::thread, which ends the program.
  setter.join();
  EXPECT_TRUE(finite);
}

}  // namespace
}  // namespace ambr::dsp
