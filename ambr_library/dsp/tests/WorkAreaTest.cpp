/*
 * Checks how a sample rate selects a coefficient family and how binding a family prepares a work
 * area and its stage records. Binding points each stage at tables inside the family, so the tests
 * compare addresses, and it clears the running filter state. Switching the filter set afterwards
 * moves only the crossover pointer. The last test runs audio through the records, rebinds them and
 * compares the output with a fresh binding.
 */
#include "ambr_library/dsp/WorkArea.h"

#include <gtest/gtest.h>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/tests/BoundStages.h"

namespace ambr::dsp {
namespace {

using Bound = BoundStages;

TEST(RateFamily, FollowsTheSampleRateBoundaries) {
  struct Case {
    std::uint32_t rate;
    char family;
  };
  // Both sides of each boundary are listed: 38527 is still A and 38528 is B, 46090 is still B and
  // 46091 is C. Zero and the largest 32-bit rate fall into the end families, so no rate is
  // refused.
  const Case cases[] = {{0, 'A'},     {8000, 'A'},  {32000, 'A'}, {38527, 'A'},
                        {38528, 'B'}, {44100, 'B'}, {46090, 'B'}, {46091, 'C'},
                        {48000, 'C'}, {192000, 'C'}, {0xFFFFFFFFu, 'C'}};
  for (const Case& c : cases) EXPECT_EQ(RateFamilyFor(c.rate).name, c.family) << c.rate;
}

// 120 Hz at 48 kHz is 80 Hz at 32 kHz, so the two families hold one pair.
TEST(RateFamily, SameRatioOfFrequencyToRateGivesTheSameCrossoverPair) {
  // Compares exactly, without a tolerance, so the two tables must hold identical floats.
  const auto same = [](const BiquadCoeffs& x, const BiquadCoeffs& y) {
    EXPECT_EQ(x.b0, y.b0);
    EXPECT_EQ(x.minusA1, y.minusA1);
    EXPECT_EQ(x.b1, y.b1);
    EXPECT_EQ(x.minusA2, y.minusA2);
    EXPECT_EQ(x.b2, y.b2);
  };
  // 120 / 48000 and 80 / 32000 are both 0.0025, found at index 1 in family C and index 0 in family
  // A.
  same(kFamilyC.crossover[1].subLowPass, kFamilyA.crossover[0].subLowPass);
  same(kFamilyC.crossover[1].satelliteHighPass, kFamilyA.crossover[0].satelliteHighPass);
}

TEST(WorkArea, BindingPointsEveryStageAtTheFamily) {
  // The second argument is the filter set, which is why the crossover below is entry 2.
  Bound bound(kFamilyC, 2);
  const WorkArea& work = *bound.work;
  EXPECT_EQ(work.family, &kFamilyC);
  EXPECT_EQ(work.lowvaneFront.rows, kFamilyC.lowvane);
  EXPECT_EQ(work.lowvaneSub.attack, kFamilyC.lowvaneAttack);
  EXPECT_EQ(work.crispelLeft.coeffs, &kFamilyC.crispel);
  EXPECT_EQ(work.vantorCenter.coeffs, &kFamilyC.vantor);
  EXPECT_EQ(work.surround.headphone, &kFamilyC.surroundHeadphone);
  EXPECT_EQ(work.limiter.release, kFamilyC.limiterRelease);
  EXPECT_EQ(&work.Crossover(), &kFamilyC.crossover[2]);
  // The counts are literals rather than values derived from the stages, so a stage whose guard
  // changes size must be updated here too.
  EXPECT_EQ(work.lowvaneFront.guard.Count(), 7u);
  EXPECT_EQ(work.crispelCenter.guard.Count(), 2u);
  EXPECT_EQ(work.vantorLeft.guard.Count(), 1u);
  EXPECT_EQ(work.surround.guard.Count(), 3u);
  EXPECT_EQ(work.mono.guard.Count(), 6u);
  EXPECT_EQ(work.core.guard.Count(), 21u);
  // The processing calls receive a record, and this pointer leads from the record to its state.
  EXPECT_EQ(bound.records.front.lowvane.work, &work.lowvaneFront);
  EXPECT_EQ(bound.records.front.limiter.work, &work.limiter);
  EXPECT_EQ(bound.records.mono.work, &work.mono);
}

TEST(WorkArea, SetFilterSetSelectsThePairAndKeepsFilterState) {
  Bound bound;
  WorkArea& work = *bound.work;
  work.core.subCrossover[0] = 0.25f;
  EXPECT_TRUE(SetFilterSet(&work, 3));
  EXPECT_EQ(&work.Crossover(), &kFamilyB.crossover[3]);
  // The filter history survives the switch, so changing the set does not restart the crossover
  // from silence.
  EXPECT_EQ(work.core.subCrossover[0], 0.25f);
  // The valid sets are 0 to 3. The values just outside are refused and the pair chosen before
  // stays selected.
  for (std::int32_t bad : {-1, 4}) {
    EXPECT_FALSE(SetFilterSet(&work, bad));
    EXPECT_EQ(&work.Crossover(), &kFamilyB.crossover[3]);
  }
  EXPECT_TRUE(SetFilterSet(nullptr, 1));  // the master: validated, nothing to point
  EXPECT_FALSE(SetFilterSet(nullptr, 4));
}

TEST(WorkArea, RebindingClearsEveryState) {
  Bound bound;
  StageRecords& records = bound.records;
  WorkArea& work = *bound.work;
  float left[kBlockSize];
  float right[kBlockSize];
  float sub[kBlockSize];
  for (int block = 0; block < 50; ++block) {
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      left[i] = (i % 3 == 0) ? 3.0f : -0.7f;
      right[i] = (i % 5 == 0) ? -2.0f : 0.4f;
      sub[i] = left[i];
    }
    ProcessFrontChain(records.front, left, right, kBlockSize);
    ProcessLowvane(records.lowvaneSub, 0.0f, sub, sub, sub, kBlockSize);
    ProcessCrispel(records.crispelCenter, left, sub, kBlockSize);
    ProcessVantor(records.vantorCenter, right, sub, kBlockSize);
    ProcessMonoSynthesis(records.mono, left, sub, right, kBlockSize);
  }
  // Set by hand, because none of the calls above runs the core stage.
  work.core.sectionB = 0.5f;
  // Proves that the state is dirty before the rebind. Without these checks the comparisons with
  // zero below could pass on untouched state.
  ASSERT_NE(work.limiter.gain, 1.0f);
  ASSERT_NE(work.lowvaneFront.gain, 0.0f);
  ASSERT_NE(work.mono.left[0], 0.0f);

  BindRateFamily(records, work, kFamilyA, 0);

  Bound fresh(kFamilyA);
  for (const LowvaneWork* lowvane : {&work.lowvaneFront, &work.lowvaneSub}) {
    EXPECT_EQ(lowvane->lowPass1, 0.0f);
    EXPECT_EQ(lowvane->lowPass2, 0.0f);
    EXPECT_EQ(lowvane->bandPass1[0], 0.0f);
    EXPECT_EQ(lowvane->bandPass2[1], 0.0f);
    EXPECT_EQ(lowvane->envelope, 0.0f);
    EXPECT_EQ(lowvane->gain, 0.0f);
    EXPECT_EQ(lowvane->attack, kFamilyA.lowvaneAttack);
  }
  // Unity is the limiter's resting gain, so a plain zero fill would not be a correct reset.
  EXPECT_EQ(work.limiter.gain, 1.0f);
  EXPECT_EQ(work.crispelLeft.state[0], 0.0f);
  EXPECT_EQ(work.vantorCenter.state, 0.0f);
  EXPECT_EQ(work.surround.biquad[1], 0.0f);
  EXPECT_EQ(work.surround.allPassState, 0.0f);
  EXPECT_EQ(work.mono.left[0], 0.0f);
  EXPECT_EQ(work.core.sectionB, 0.0f);

  // And the audio that follows is that of a freshly bound processor.
  float a[kBlockSize] = {1.0f};
  // The right impulse comes one sample after the left one, so swapped channels would show.
  float b[kBlockSize] = {0.0f, 1.0f};
  float c[kBlockSize] = {1.0f};
  float d[kBlockSize] = {0.0f, 1.0f};
  ProcessFrontChain(records.front, a, b, kBlockSize);
  ProcessFrontChain(fresh.records.front, c, d, kBlockSize);
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    EXPECT_EQ(a[i], c[i]) << i;
    EXPECT_EQ(b[i], d[i]) << i;
  }
}

}  // namespace
}  // namespace ambr::dsp
