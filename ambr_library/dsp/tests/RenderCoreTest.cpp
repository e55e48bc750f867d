/*
 * Drives RenderBlock with whole signals and compares its six output planes with hand-made
 * downmixes, with the separate stages, or with a second render. Program makes the input, Renderer
 * cuts it into blocks of N frames and renders them in place, and Silent looks for exact zeros.
 * Filter and gain state lives in the Renderer's bound stages and carries from block to block, so
 * each comparison starts from new Renderers. The output mask has to reach both the block settings
 * and the surround record, which the Renderer's constructor sees to.
 */
#include "ambr_library/dsp/RenderCore.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/tests/BoundStages.h"

namespace ambr::dsp {
namespace {

constexpr std::size_t N = kBlockSize;
constexpr std::size_t kBlocks = 64;
constexpr std::size_t kFrames = N * kBlocks;

using Signal = std::array<std::vector<float>, kInputPlaneCount>;
using Output = std::array<std::vector<float>, kOutputPlaneCount>;

// A different mixture of tones on every plane, so that no two planes cancel by chance.
Signal Program(std::set<InputPlane> planes = {kInL, kInR, kInLs, kInRs, kInC, kInLfe, kInBc}) {
  // Plane p carries a tone of 60 + 50p Hz at 0.2 and one of 900 + 1300p Hz at 0.1, so p = 2 gets
  // 160 Hz and 3500 Hz. Planes outside the set keep their full length but stay at zero, so Render
  // can copy from them as from the others.
  Signal s;
  for (int p = 0; p < kInputPlaneCount; ++p) {
    s[p].assign(kFrames, 0.0f);
    if (!planes.contains(static_cast<InputPlane>(p))) continue;
    for (std::size_t i = 0; i < kFrames; ++i) {
      const double t = double(i) / 44100.0;
      s[p][i] = static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * (60.0 + 50.0 * p) * t) +
                                   0.1 * std::sin(2 * std::numbers::pi * (900.0 + 1300.0 * p) * t + p));
    }
  }
  return s;
}

// Renders whole signals block by block, in place, as a processor does.
struct Renderer {
  BoundStages bound;
  BlockSettings settings;
  float planes[kInputPlaneCount][N] = {};
  ScratchPlanes scratch = {};

  explicit Renderer(std::int32_t mode, std::uint32_t mask) {
    settings.mode = mode;
    settings.outputMask = mask;
    // The surround stage picks its filter from its own record and not from the settings, so the
    // mask must be given here too or the two would disagree.
    SetOutputMask(bound.records.front.surround, mask);
  }

  // Outputs share memory with the first six input planes, so the core has to read an input before
  // it writes the output lying on it. The seventh plane is input only. Returns RenderBlock's
  // result, where 0 means the block was rendered.
  int Block(std::size_t n, float* sub = nullptr) {
    float* const in[] = {planes[0], planes[1], planes[2], planes[3], planes[4], planes[5], planes[6]};
    float* const out[] = {planes[0], planes[1], planes[2], planes[3], planes[4], sub ? sub : planes[5]};
    return RenderBlock(settings, bound.records, *bound.work, in, out, scratch, n);
  }

  // Expects kFrames samples in every plane of s. A second call on the same Renderer would go on
  // from the state the first one left, not from rest.
  Output Render(const Signal& s) {
    Output out;
    for (auto& plane : out) plane.resize(kFrames);
    for (std::size_t at = 0; at < kFrames; at += N) {
      for (int p = 0; p < kInputPlaneCount; ++p) std::copy_n(&s[p][at], N, planes[p]);
      EXPECT_EQ(Block(N), 0);
      for (int k = 0; k < kOutputPlaneCount; ++k) std::copy_n(planes[k], N, &out[k][at]);
    }
    return out;
  }
};

// Compares with exact zero: the smallest residue makes a plane count as not silent, and so does a
// NaN, while -0.0 passes as zero.
bool Silent(const std::vector<float>& x) {
  for (float v : x)
    if (v != 0.0f) return false;
  return true;
}

TEST(RenderBlock, AMissingOutputPlaneStopsTheBlockUntouched) {
  Renderer r(6, 0x23);
  for (auto& plane : r.planes) std::fill_n(plane, N, 0.25f);
  float* const in[] = {r.planes[0], r.planes[1], r.planes[2], r.planes[3], r.planes[4], r.planes[5], r.planes[6]};
  float* const noSub[] = {r.planes[0], r.planes[1], r.planes[2], r.planes[3], r.planes[4], nullptr};
  // Mask 0x23 asks for the front pair and the subwoofer, so the null sixth plane is an error. It
  // must be found before the first write: inputs and outputs share memory here, and a half-done
  // block would show as a value other than 0.25.
  EXPECT_EQ(RenderBlock(r.settings, r.bound.records, *r.bound.work, in, noSub, r.scratch, N), kMissingOutputPlane);
  for (auto& plane : r.planes)
    for (float v : plane) ASSERT_EQ(v, 0.25f);
  // L and R are always needed; planes the layout does not use may be absent.
  float* const noLeft[] = {nullptr, r.planes[1], nullptr, nullptr, nullptr, nullptr};
  // With mask 0x03 the null planes after the first two no longer matter, which leaves the missing
  // L as the only reason for the error.
  r.settings.outputMask = 0x03;
  EXPECT_EQ(RenderBlock(r.settings, r.bound.records, *r.bound.work, in, noLeft, r.scratch, N), kMissingOutputPlane);
  float* const frontsOnly[] = {r.planes[0], r.planes[1], nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(RenderBlock(r.settings, r.bound.records, *r.bound.work, in, frontsOnly, r.scratch, N), 0);
}

// The planes each mode carries, as the mode table lists them.
const std::vector<std::set<InputPlane>> kCarried = {
    {kInC, kInLfe},
    {kInL, kInR, kInLfe},
    {kInL, kInR, kInLfe, kInBc},
    {kInL, kInR, kInLs, kInRs, kInLfe},
    {kInL, kInR, kInC, kInLfe},
    {kInL, kInR, kInC, kInLfe, kInBc},
    {kInL, kInR, kInLs, kInRs, kInC, kInLfe},
    {kInL, kInR, kInLs, kInRs, kInC, kInLfe, kInBc},
    {kInL, kInR, kInLfe},
    {kInL, kInR, kInLs, kInRs, kInC, kInLfe},
    {kInL, kInR, kInLs, kInRs, kInC, kInLfe},
    {kInL, kInR, kInLs, kInRs, kInC, kInLfe},
};

// Renders each mode twice, once with a signal on every input plane and once with only the planes
// listed in kCarried. Equal outputs mean the extra planes had no influence, whether the effect is
// on or off. kCarried is indexed by mode without a bounds check, so a new mode needs its own entry
// there.
TEST(RenderBlock, PlanesAModeDoesNotCarryNeverReachTheOutputs) {
  for (std::int32_t mode = 0; mode < kInputModeCount; ++mode) {
    for (std::uint32_t mask : {0x03u, 0x43u, 0x23u, 0x3Fu, 0x1Fu}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " mask " << mask);
      for (bool enable : {true, false}) {
        Renderer everything(mode, mask);
        Renderer carried(mode, mask);
        everything.settings.enable = carried.settings.enable = enable;
        const Output a = everything.Render(Program());
        const Output b = carried.Render(Program(kCarried[mode]));
        // Every output plane is compared, also those outside the mask. As they share memory with
        // inputs, an input left standing in an unused plane would show up as a difference.
        EXPECT_EQ(a, b);
        // Without this, two renders that were both silent would pass as equal.
        EXPECT_FALSE(Silent(a[kOutL]));
      }
    }
  }
}

// With the effect off, L and R are scaled by the downmix gain, and each further plane is added at
// that gain times 0.71. A plane filled with 0.6 thus adds 0.6 * 0.5 * 0.71 = 0.213 to a side.
// Centre, back centre and LFE go equally to both sides, while each side plane goes to its own.
TEST(RenderBlock, DisabledEffectDownmixesIntoTheFrontPairAtTheDownmixGain) {
  // Which modes add each plane to the front pair.
  const std::set<int> centre = {0, 4, 5, 6, 7, 9, 10, 11};
  const std::set<int> sides = {3, 6, 7, 9, 10, 11};
  const std::set<int> backCentre = {2, 5, 7};
  const float in[kInputPlaneCount] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
  for (std::int32_t mode = 0; mode < kInputModeCount; ++mode) {
    SCOPED_TRACE(mode);
    Renderer r(mode, 0x3F);
    r.settings.enable = false;
    r.settings.downmixGain = 0.5f;
    r.settings.inputGain = 0.25f;  // neither gain applies while the effect is off
    r.settings.outputGain = 0.125f;
    for (int p = 0; p < kInputPlaneCount; ++p) std::fill_n(r.planes[p], N, in[p]);
    ASSERT_EQ(r.Block(N), 0);
    const float g = 0.5f;
    // Gives 0 for a plane the mode does not carry, although the input buffer does hold a value
    // there.
    const auto carried = [&](InputPlane p) { return kCarried[mode].contains(p) ? in[p] : 0.0f; };
    float left = mode == 0 ? 0.0f : carried(kInL) * g;
    float right = mode == 0 ? 0.0f : carried(kInR) * g;
    const auto add = [&](bool when, float toLeft, float toRight) {
      if (!when) return;
      left = left + toLeft * g * 0.71f;
      right = right + toRight * g * 0.71f;
    };
    add(centre.contains(mode), in[kInC], in[kInC]);
    add(sides.contains(mode), in[kInLs], in[kInRs]);
    add(backCentre.contains(mode), in[kInBc], in[kInBc]);
    // Mode 8 is the exception: kCarried lists the LFE for it, yet the downmix with the effect off
    // leaves it out.
    add(mode != 8, in[kInLfe], in[kInLfe]);
    for (std::size_t i = 0; i < N; ++i) {
      ASSERT_FLOAT_EQ(r.planes[kOutL][i], left);
      ASSERT_FLOAT_EQ(r.planes[kOutR][i], right);
      // The mask has every one of these outputs switched on and their memory held input values, so
      // the zeros show that the core clears them.
      for (int k : {kOutLs, kOutRs, kOutC, kOutSub}) ASSERT_EQ(r.planes[k][i], 0.0f);
    }
  }
}

TEST(RenderBlock, ModeOneTakesTheStereoPathOnAStereoLayoutOnly) {
  // Stereo: exactly the front chain on L + LFE and R + LFE.
  Renderer stereo(1, 0x03);
  stereo.settings.outputGain = 0.5f;
  const Signal s = Program();
  const Output out = stereo.Render(s);
  // A fresh set of stages starts from the same rest state and defaults as the renderer's. It has
  // to live outside the block loop so that its filters carry over in step.
  BoundStages reference;
  for (std::size_t at = 0; at < kFrames; at += N) {
    float l[N];
    float r[N];
    for (std::size_t i = 0; i < N; ++i) {
      // The 0.5 is the input gain, which this test leaves at its default. Scaling each plane
      // before adding keeps the rounding equal to the core's, which the exact comparison below
      // relies on.
      l[i] = s[kInL][at + i] * 0.5f + s[kInLfe][at + i] * 0.5f;
      r[i] = s[kInR][at + i] * 0.5f + s[kInLfe][at + i] * 0.5f;
    }
    ProcessFrontChain(reference.records.front, l, r, N);
    for (std::size_t i = 0; i < N; ++i) {
      ASSERT_EQ(out[kOutL][at + i], l[i] * 0.5f);
      ASSERT_EQ(out[kOutR][at + i], r[i] * 0.5f);
    }
  }
  // 5.1: the general path, with surrounds made from L - R.
  Signal mono = Program({kInL});
  // Equal fronts make L - R zero in every sample, so surrounds built from that difference must be
  // exactly silent.
  mono[kInR] = mono[kInL];
  const Output centred = Renderer(1, 0x3F).Render(mono);
  EXPECT_TRUE(Silent(centred[kOutLs]));
  EXPECT_TRUE(Silent(centred[kOutRs]));
  EXPECT_FALSE(Silent(centred[kOutL]));
  Signal side = mono;
  // Turning R over makes L - R equal to 2L, the widest case. The two surrounds then carry the same
  // signal with opposite signs.
  for (float& v : side[kInR]) v = -v;
  const Output wide = Renderer(1, 0x3F).Render(side);
  EXPECT_FALSE(Silent(wide[kOutLs]));
  for (std::size_t i = 0; i < kFrames; ++i) ASSERT_EQ(wide[kOutLs][i], -wide[kOutRs][i]);
}

TEST(RenderBlock, SurroundLevelOneDoublesTheSurroundSignals) {
  // Quad output: no subwoofer crossover and no LFE on the surrounds, so the scale is exact.
  Renderer unity(6, 0x0F);
  Renderer doubled(6, 0x0F);
  // Level 0 leaves the surrounds at unity gain and does not mute them; level 1 gives twice that.
  // Doubling is exact in binary floating point, so the outputs can be compared with ASSERT_EQ.
  unity.settings.surroundLevel = 0.0f;
  doubled.settings.surroundLevel = 1.0f;
  const Signal s = Program({kInL, kInR, kInLs, kInRs, kInC});
  const Output a = unity.Render(s);
  const Output b = doubled.Render(s);
  EXPECT_FALSE(Silent(a[kOutLs]));
  for (std::size_t i = 0; i < kFrames; ++i) {
    ASSERT_EQ(b[kOutLs][i], 2.0f * a[kOutLs][i]);
    ASSERT_EQ(b[kOutRs][i], 2.0f * a[kOutRs][i]);
  }
}

TEST(RenderBlock, LfeReachesTheFrontsThroughTheCentrePathWithoutASubwoofer) {
  struct Case {
    std::uint32_t mask;
    bool lfeOnFronts;
    bool lfeOnSurrounds;
  };
  // Masks with the subwoofer bit 0x20 send the LFE to the subwoofer and keep it off the other
  // planes. Without that bit it goes to the fronts, and also to the surrounds if the layout has
  // them.
  for (const Case c : {Case{0x03, true, false}, Case{0x0F, true, true}, Case{0x1F, true, true},
                       Case{0x2F, false, false}, Case{0x3F, false, false}}) {
    SCOPED_TRACE(c.mask);
    Renderer r(6, c.mask);
    r.settings.outputGain = 0.5f;
    FrontGroup& front = r.bound.records.front;
    // With these four stages off only the gains act on the LFE, so it can be followed sample by
    // sample: 0.2 in gives 0.2 * 0.5 * 0.5 = 0.05 out.
    for (Flag* stage : {&front.lowvane.enable, &front.crispelLeft.enable, &front.crispelRight.enable,
                        &r.bound.records.vantorCenter.enable}) {
      stage->Set(0);
    }
    const Signal s = Program({kInLfe});
    const Output out = r.Render(s);
    for (std::size_t i = 0; i < kFrames; ++i) {
      const float expected = s[kInLfe][i] * 0.5f * 0.5f;  // input and output gain
      ASSERT_FLOAT_EQ(out[kOutL][i], c.lfeOnFronts ? expected : 0.0f);
      ASSERT_FLOAT_EQ(out[kOutR][i], c.lfeOnFronts ? expected : 0.0f);
      if (c.mask & kMaskSurrounds) {
        ASSERT_FLOAT_EQ(out[kOutLs][i], c.lfeOnSurrounds ? expected : 0.0f);
        ASSERT_FLOAT_EQ(out[kOutRs][i], c.lfeOnSurrounds ? expected : 0.0f);
      }
    }
    // The subwoofer plane must carry a signal exactly when the mask asks for it, and hold plain
    // zeros otherwise.
    EXPECT_EQ(Silent(out[kOutSub]), !(c.mask & kMaskSub));
  }
}

// Mode 11 multiplies each surround plane by the spatialised LFE: without LFE the surrounds fall
// silent, whatever they carry.
TEST(RenderBlock, ModeElevenGatesTheSurroundsByTheSpatialisedLfe) {
  const Output withoutLfe = Renderer(11, 0x0F).Render(Program({kInL, kInR, kInLs, kInRs, kInC}));
  EXPECT_TRUE(Silent(withoutLfe[kOutLs]));
  EXPECT_TRUE(Silent(withoutLfe[kOutRs]));
  // The second render adds nothing but the LFE, so the surrounds can only have been opened by it.
  const Output withLfe = Renderer(11, 0x0F).Render(Program({kInL, kInR, kInLs, kInRs, kInC, kInLfe}));
  EXPECT_FALSE(Silent(withLfe[kOutLs]));
  EXPECT_FALSE(Silent(withLfe[kOutRs]));
}

TEST(RenderBlock, EveryBlockRunsTheCoreGuard) {
  Renderer r(6, 0x03);
  // A value this small planted in the state must be exactly zero after one block. The input planes
  // are all zero, so nothing else feeds the filters.
  r.bound.work->core.sectionA = 5e-16f;  // first on the core's list
  ASSERT_EQ(r.Block(N), 0);
  EXPECT_EQ(r.bound.work->core.sectionA, 0.0f);
}

}  // namespace
}  // namespace ambr::dsp
