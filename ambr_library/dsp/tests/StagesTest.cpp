/*
 * Runs each stage of the effect by itself, then the whole front chain, and compares the output
 * with the bare filter kernels, with known gains or with the untouched input. BoundStages supplies
 * records with defaults and working memory already bound to a filter family, and Tone supplies
 * sines in whole blocks of N samples. Stages keep filter state and gain between calls, so blocks
 * have to be passed in order and each reference filter must start from zero. Many comparisons are
 * exact, which makes the order of the arithmetic in a stage part of what is tested.
 */
#include "ambr_library/dsp/Stages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "ambr_library/dsp/tests/BoundStages.h"

namespace ambr::dsp {
namespace {

constexpr std::size_t N = kBlockSize;

// Sums in double so that long signals lose little precision. The start index must lie below the
// size, as the divisor is the number of samples left.
float Rms(const std::vector<float>& x, std::size_t from) {
  double sum = 0.0;
  for (std::size_t i = from; i < x.size(); ++i) sum += double(x[i]) * x[i];
  return static_cast<float>(std::sqrt(sum / double(x.size() - from)));
}

std::vector<float> Tone(double hz, double rate, std::size_t blocks, float amplitude) {
  std::vector<float> x(blocks * N);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
  }
  return x;
}

// A mono 40 Hz tone, well inside the 400 Hz low band of size 7, must leave both inputs: what
// stays is the tone's small high-passed remainder, not the tone with its polarity turned.
TEST(Lowvane, MonoLowToneLeavesBothInputsAndLevelZeroGivesNoBass) {
  BoundStages bound;
  LowvaneStage& stage = bound.records.front.lowvane;
  ASSERT_TRUE(SetSize(stage, 7));
  ASSERT_TRUE(SetLevel(stage, 0.0f));
  const std::vector<float> tone = Tone(40.0, 44100.0, 400, 0.5f);
  std::vector<float> a = tone;
  std::vector<float> b = tone;
  std::vector<float> bass(tone.size());
  for (std::size_t at = 0; at < tone.size(); at += N) {
    // Both inputs are changed in place and the bass goes to its own buffer. Indexing by at works
    // because the tones are whole blocks long.
    ProcessLowvane(stage, 0.0f, &a[at], &b[at], &bass[at], N);
  }
  // The first half is left out so that the start-up of the filters does not count towards the
  // level.
  const std::size_t settled = tone.size() / 2;
  EXPECT_LT(Rms(a, settled), 0.15f * Rms(tone, settled));
  EXPECT_EQ(a, b);
  double correlation = 0.0;
  // A remainder that still follows the tone gives a sum of zero or more. If the stage subtracted
  // too much bass, the tone would come back turned over and the sum would be negative.
  for (std::size_t i = settled; i < tone.size(); ++i) correlation += double(a[i]) * tone[i];
  EXPECT_GE(correlation, 0.0);
  for (float y : bass) ASSERT_EQ(y, 0.0f);
}

TEST(Lowvane, AdaptiveGainRisesToItsLevelsMaximum) {
  struct Case {
    float level;
    float maxGain;
  };
  // The expected maxima are 2 + 6 * level: 8 for 1, 3.8 for 0.3 and 2 for 0.
  for (const Case c : {Case{1.0f, 8.0f}, Case{0.3f, 3.8f}, Case{0.0f, 2.0f}}) {
    BoundStages bound;
    LowvaneStage& stage = bound.records.front.lowvane;
    ASSERT_TRUE(SetLevel(stage, c.level));
    float a[N] = {};
    float b[N] = {};
    float bass[N];
    // The inputs are silent, so nothing holds the gain down, and 60 blocks are enough for it to
    // reach the top.
    for (int block = 0; block < 60; ++block) ProcessLowvane(stage, 4.0f, a, b, bass, N);
    EXPECT_FLOAT_EQ(stage.work->gain, c.maxGain) << c.level;
    // Exact equality with the stored maximum shows that the rise stops on it and does not step
    // over it.
    EXPECT_EQ(stage.work->gain, stage.maxGain.Get()) << c.level;
  }
}

// Size and level set on a bound processor act from the next block as if they had been there
// at binding.
TEST(Lowvane, SizeAndLevelSetAfterBindingTakeEffectAtTheNextBlock) {
  BoundStages changed;
  BoundStages initial;
  SetSize(initial.records.front.lowvane, 6);
  SetLevel(initial.records.front.lowvane, 0.9f);
  // The constructor has already bound these records with the default size and level. Binding again
  // makes the new values the ones present at binding, which is the reference for the other object.
  BindRateFamily(initial.records, *initial.work, kFamilyB, 0);
  ASSERT_TRUE(SetSize(changed.records.front.lowvane, 6));
  ASSERT_TRUE(SetLevel(changed.records.front.lowvane, 0.9f));

  const std::vector<float> tone = Tone(300.0, 44100.0, 8, 0.5f);
  std::vector<float> outputs[2];
  BoundStages* bound[2] = {&changed, &initial};
  for (int k = 0; k < 2; ++k) {
    std::vector<float> a = tone;
    std::vector<float> b = tone;
    outputs[k].resize(tone.size());
    for (std::size_t at = 0; at < tone.size(); at += N) {
      ProcessLowvane(bound[k]->records.front.lowvane, 4.0f, &a[at], &b[at], &outputs[k][at], N);
    }
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(Crispel, LevelQuarterAddsTheHighPassedCopyAtUnityGain) {
  BoundStages bound;
  CrispelStage& stage = bound.records.crispelCenter;
  // At level 0.25 the stage's gain is exactly one, so its output can be compared bit for bit with
  // the bare filter. The stage writes only the high-passed copy; the dry signal is not in y.
  ASSERT_TRUE(SetLevel(stage, 0.25f));
  const std::vector<float> x = Tone(3000.0, 44100.0, 1, 0.8f);
  float y[N];
  ProcessCrispel(stage, x.data(), y, N);
  float state[2] = {};
  float expected[N];
  Biquad(kFamilyB.crispel, state, x.data(), expected, N);
  for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(y[i], expected[i]) << i;
}

TEST(Vantor, ScalesTheHighPassedCopyByItsLevel) {
  BoundStages bound(kFamilyC);
  VantorStage& stage = bound.records.vantorCenter;  // level 0.5
  const std::vector<float> x = Tone(5000.0, 48000.0, 1, 0.8f);
  float y[N];
  ProcessVantor(stage, x.data(), y, N);
  // FirstOrder works in place, so the reference runs on a copy and x stays as it was.
  std::vector<float> expected = x;
  float state = 0.0f;
  FirstOrder(kFamilyC.vantor, state, expected.data(), N);
  for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(y[i], 0.5f * expected[i]) << i;
}

TEST(Limiter, LeavesQuietSignalsAndHoldsLoudOnesAboveTheFloor) {
  BoundStages bound;
  LimiterStage& stage = bound.records.front.limiter;
  float left[N];
  float right[N];
  for (std::size_t i = 0; i < N; ++i) {
    // The peak of 0.25 is low enough for the gain to stay at exactly one, so the samples must come
    // back unchanged.
    left[i] = (i % 2) ? 0.25f : -0.2f;
    right[i] = 0.1f;
  }
  const std::vector<float> quietLeft(left, left + N);
  ProcessLimiter(stage, left, right, N);
  EXPECT_EQ(std::vector<float>(left, left + N), quietLeft);
  EXPECT_EQ(stage.work->gain, 1.0f);

  for (int block = 0; block < 40; ++block) {
    // The limiter works in place, so both buffers are filled again for every block; otherwise it
    // would be fed its own lowered output.
    std::fill(left, left + N, 1.0f);
    std::fill(right, right + N, -0.5f);
    ProcessLimiter(stage, left, right, N);
    // Checked after every block, because a gain that dipped below its minimum and came back would
    // pass the test at the end.
    ASSERT_GE(stage.work->gain, 0.4375f);
  }
  EXPECT_EQ(stage.work->gain, 0.4375f);
  EXPECT_EQ(left[N - 1], 0.4375f);
  // Both channels share one gain, so their balance holds: -0.5 * 0.4375 = -0.21875, although only
  // the left one is at full scale.
  EXPECT_EQ(right[N - 1], -0.21875f);

  // Recovery: 1 dB per second, sample by sample.
  std::fill(left, left + N, 0.0f);
  std::fill(right, right + N, 0.0f);
  ProcessLimiter(stage, left, right, 1);
  // Release is multiplicative: each quiet sample raises the gain by a fixed fraction of itself.
  // One sample is enough to see a single step.
  EXPECT_EQ(stage.work->gain, 0.4375f + 0.4375f * kFamilyB.limiterRelease);

  // A lower floor setting means less reduction: for this input 0.75 ends at a gain of 0.4375 and
  // 0.5 at 0.625. Both fit 1 - 0.75 * floor. The right channel stays silent, so the left alone
  // drives the gain.
  stage.floor.Set(0.5f);
  for (int block = 0; block < 40; ++block) {
    std::fill(left, left + N, 1.0f);
    ProcessLimiter(stage, left, right, N);
  }
  EXPECT_EQ(stage.work->gain, 0.625f);

  // When disabled the stage multiplies by a fixed gain and does not limit: 3.0 * 0.5 = 1.5 is let
  // through above full scale.
  stage.enable.Set(0);
  stage.disabledGain.Set(0.5f);
  std::fill(left, left + N, 3.0f);
  std::fill(right, right + N, -1.0f);
  ProcessLimiter(stage, left, right, N);
  EXPECT_EQ(left[0], 1.5f);
  EXPECT_EQ(right[N - 1], -0.5f);
}

// The two outputs hold the left chain plus and minus a second signal, so adding them cancels that
// signal and leaves the left chain twice.
TEST(MonoSynthesis, ImpulseSumIsTwiceTheLeftChain) {
  BoundStages bound;
  const std::size_t blocks = 4;
  std::vector<float> centre(blocks * N, 0.0f);
  centre[0] = 1.0f;
  std::vector<float> left(centre.size());
  std::vector<float> right(centre.size());
  for (std::size_t at = 0; at < centre.size(); at += N) {
    ProcessMonoSynthesis(bound.records.mono, &centre[at], &left[at], &right[at], N);
  }
  std::vector<float> chain(centre.size());
  for (std::size_t i = 0; i < chain.size(); ++i) chain[i] = 0.56f * centre[i];
  // The all-pass sections run in series, each with its own zero state. The reference goes through
  // in one piece while the stage works in blocks, so state lost between blocks would show as well.
  for (const AllPassCoeffs& pair : kMonoSynthesisLeft) {
    float state = 0.0f;
    AllPassForm(pair, state, chain.data(), chain.size());
  }
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // The cancelled signal leaves rounding residue, hence a tolerance and not an exact match.
    EXPECT_NEAR(left[i] + right[i], 2.0f * chain[i], 1e-6f) << i;
  }
  // Equal outputs would also satisfy the sum, so this makes sure that the second signal is there.
  EXPECT_NE(left, right);

  // When disabled, the centre is copied to both sides at the disabled gain, which is 1 by default.
  bound.records.mono.enable.Set(0);
  float c[N] = {0.5f, -0.25f};
  float l[N];
  float r[N];
  ProcessMonoSynthesis(bound.records.mono, c, l, r, N);
  EXPECT_EQ(l[0], 0.5f);
  EXPECT_EQ(r[1], -0.25f);
}

TEST(Surround, PassesMonoUnchangedAndShapesTheDifferenceByOutputKind) {
  for (std::uint32_t mask : {0x03u, 0x43u}) {
    BoundStages bound;
    SurroundStage& stage = bound.records.front.surround;
    SetOutputMask(stage, mask);
    const std::vector<float> x = Tone(700.0, 44100.0, 1, 0.5f);
    std::vector<float> left = x;
    std::vector<float> right = x;
    // Equal channels have no difference to shape, so they pass exactly. The filters have seen only
    // zeros, so their state is still zero when the next call is compared with references that
    // start from zero.
    ProcessSurround(stage, left.data(), right.data(), N);
    EXPECT_EQ(left, x);
    EXPECT_EQ(right, x);

    // Opposite phases: only the shaped difference remains, ± level.
    std::vector<float> negated(N);
    for (std::size_t i = 0; i < N; ++i) negated[i] = -x[i];
    left = x;
    right = negated;
    ProcessSurround(stage, left.data(), right.data(), N);
    std::vector<float> d(N);
    // With opposite phases the difference is twice the tone. It runs through the biquad chosen by
    // the mask, then the all-pass, and is added to the left and taken from the right at level 0.8.
    for (std::size_t i = 0; i < N; ++i) d[i] = x[i] - negated[i];
    float biquad[2] = {};
    float allPass = 0.0f;
    Biquad(mask == 0x43 ? kFamilyB.surroundHeadphone : kFamilyB.surroundSpeaker, biquad,
           d.data(), d.data(), N);
    AllPassForm(kFamilyB.surroundAllPass, allPass, d.data(), N);
    for (std::size_t i = 0; i < N; ++i) {
      EXPECT_EQ(left[i], 0.8f * d[i]) << mask << " " << i;
      EXPECT_EQ(right[i], -(0.8f * d[i])) << mask << " " << i;
    }
  }
}

TEST(FrontChain, IsTransparentWithItsStagesOffAndWithOnlyTheLimiterOnQuietInput) {
  for (bool limiter : {false, true}) {
    BoundStages bound;
    FrontGroup& front = bound.records.front;
    for (Flag* enable : {&front.lowvane.enable, &front.surround.enable, &front.crispelLeft.enable,
                         &front.crispelRight.enable, &front.vantorLeft.enable,
                         &front.vantorRight.enable, &front.limiter.enable}) {
      enable->Set(0);
    }
    // The first pass has every stage off. The second turns the limiter back on, which must not
    // touch peaks of 0.9 and 0.7.
    front.limiter.enable.Set(limiter ? 1 : 0);
    const std::vector<float> x = Tone(440.0, 44100.0, 1, 0.9f);
    const std::vector<float> y = Tone(660.0, 44100.0, 1, -0.7f);
    std::vector<float> left = x;
    std::vector<float> right = y;
    ProcessFrontChain(front, left.data(), right.data(), N);
    EXPECT_EQ(left, x) << limiter;
    EXPECT_EQ(right, y) << limiter;
  }
}

// Every stage ends its block with its guard, whose first word is checked first.
TEST(Stages, EachStageRunsItsGuardAtTheEndOfItsBlock) {
  BoundStages bound;
  StageRecords& r = bound.records;
  WorkArea& w = *bound.work;
  float a[N] = {};
  float b[N] = {};
  float y[N] = {};
  // Pairs a stage with the state word its guard checks first and a call that runs one block of it.
  // The lambdas hold references to the shared buffers below.
  struct Case {
    const char* stage;
    float* word;
    std::function<void()> process;
  };
  const Case cases[] = {
      {"lowvane", &w.lowvaneFront.lowPass1,
       [&] { ProcessLowvane(r.front.lowvane, 0.0f, a, b, y, N); }},
      {"crispel", &w.crispelCenter.state[0], [&] { ProcessCrispel(r.crispelCenter, a, y, N); }},
      {"vantor", &w.vantorLeft.state, [&] { ProcessVantor(r.front.vantorLeft, a, y, N); }},
      {"surround", &w.surround.biquad[0], [&] { ProcessSurround(r.front.surround, a, b, N); }},
      {"mono", &w.mono.left[0], [&] { ProcessMonoSynthesis(r.mono, y, a, b, N); }},
  };
  for (const Case& c : cases) {
    std::fill(a, a + N, 0.0f);
    std::fill(b, b + N, 0.0f);
    // The buffers are shared, and y is an output for some stages but the input of the mono one.
    // Clearing them all keeps an earlier stage's output from feeding the next filter.
    std::fill(y, y + N, 0.0f);
    *c.word = 5e-16f;
    c.process();
    // The input is silent, so only the planted word could keep the filter going; the guard has to
    // make it exactly zero, not just smaller.
    EXPECT_EQ(*c.word, 0.0f) << c.stage;
  }
}

}  // namespace
}  // namespace ambr::dsp
