/*
 * Renders one block of input planes into the front pair and those of the centre, surround and sub
 * outputs that the output mask asks for. RenderGeneralPath first adapts the inputs to the mode,
 * then forms sums and differences in scratch planes, sends them through RunRecursions and mixes
 * the results. The filter classes work on copies of their state and store them in Finish; without
 * that call the next block would start from stale state. Planes are rewritten in place along the
 * way, so the order of the steps matters.
 */
#include <algorithm>

#include "ambr_library/dsp/RenderContext.h"
#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {
namespace {

// The difference (side) signal: a bass-free copy blended with its low band, plus its top.
class DifferenceShaping {
 public:
  // Members are initialised in order of declaration, so headphones_ must stay declared ahead of
  // the two gains that test it. The mask has to equal headphone plus front exactly; with one more
  // output bit set, the gains are 0.5 and 1.41.
  explicit DifferenceShaping(const RenderContext& c)
      : core_(c.work.core),
        headphones_(c.settings.outputMask == (kMaskHeadphone | kMaskFront)),
        copyGain_(headphones_ ? 0.158f : 0.5f),
        lowGain_(headphones_ ? 1.78f : 1.41f),
        g0_(c.row.g0),
        a_(c.work.family->sectionA),
        b_(c.work.family->sectionB),
        top_(c.work.family->sectionC),
        stateA_(core_.sectionA),
        stateB_(core_.sectionB),
        stateC_(core_.sectionC) {}

  // All three terms derive from the first section's output, so g0 scales the whole result.
  [[gnu::always_inline]] float operator()(float difference) {
    const float copy = FirstOrderStep(a_, stateA_, difference * g0_);
    const float low = FirstOrderStep(b_, stateB_, copy);
    return copy * copyGain_ + low * lowGain_ + FirstOrderStep(top_, stateC_, copy);
  }

  void Finish() {
    core_.sectionA = stateA_;
    core_.sectionB = stateB_;
    core_.sectionC = stateC_;
  }

 private:
  RenderCoreWork& core_;
  const bool headphones_;
  const float copyGain_;
  const float lowGain_;
  const float g0_;
  const FirstOrderCoeffs a_;
  const FirstOrderCoeffs b_;
  const FirstOrderCoeffs top_;
  float stateA_;
  float stateB_;
  float stateC_;
};

// Two spatialiser sections in a row, blended with a third in parallel; the surround difference
// in lane 0 and the surround sum in lane 1, which share the sections' coefficients.
class SpatialiserPair {
 public:
  // Keeps pointers to both state arrays, which must outlive the object. Each state_[k] gathers
  // section k's word from the two arrays, difference first.
  SpatialiserPair(const RateFamily& family, float (&difference)[3], float (&sum)[3])
      : sections_{InLanes(family.spatialiser[0], family.spatialiser[0]),
                  InLanes(family.spatialiser[1], family.spatialiser[1]),
                  InLanes(family.spatialiser[2], family.spatialiser[2])},
        stored_{difference, sum},
        state_{Lanes{difference[0], sum[0]}, Lanes{difference[1], sum[1]}, Lanes{difference[2], sum[2]}} {}

  Lanes operator()(Lanes x) {
    const Lanes chain = FirstOrderStep(sections_[1], state_[1], FirstOrderStep(sections_[0], state_[0], x));
    const Lanes side = FirstOrderStep(sections_[2], state_[2], x);
    return 0.34f * side + 0.665f * chain;
  }

  // Stores one lane at a time, so a signal left out of this block keeps the state it had before.
  void Finish(int lane) {
    for (int k = 0; k < 3; ++k) stored_[lane][k] = state_[k][lane];
  }

 private:
  const FirstOrderCoeffsOf<Lanes> sections_[3];
  float* const stored_[2];
  Lanes state_[3];
};

// The general path's recursive stages in one pass, so that their recursions overlap: the
// difference shaped, the centre's Vantor stage added to it, and the surround difference and sum
// through their spatialisers, each scaled by its gain; a null surround plane is left out.
void RunRecursions(const RenderContext& c, float* difference, float* centre, float* surroundDifference,
                   float surroundDifferenceGain, float* surroundSum, float surroundSumGain) {
  RenderCoreWork& core = c.work.core;
  DifferenceShaping shaping(c);
  StageAddition<VantorRun> vantor(c.records.vantorCenter, centre, centre);
  SpatialiserPair spatialisers(*c.work.family, core.differenceSpatialiser, core.sumSpatialiser);
  const Lanes gains{surroundDifferenceGain, surroundSumGain};
  for (std::size_t i = 0; i < c.n; ++i) {
    difference[i] = shaping(difference[i]);
    vantor.Step(i);
    // A lane without a plane still runs, on zeros, but its result and its state are dropped.
    const Lanes x{surroundDifference != nullptr ? surroundDifference[i] : 0.0f,
                  surroundSum != nullptr ? surroundSum[i] : 0.0f};
    const Lanes y = spatialisers(x) * gains;
    if (surroundDifference != nullptr) surroundDifference[i] = y[0];
    if (surroundSum != nullptr) surroundSum[i] = y[1];
  }
  shaping.Finish();
  vantor.Finish();
  if (surroundDifference != nullptr) spatialisers.Finish(0);
  if (surroundSum != nullptr) spatialisers.Finish(1);
}

}  // namespace

// The input planes double as working storage: depending on the mode and outputs, all but BC may be
// changed on return.
void RenderGeneralPath(const RenderContext& c) {
  const std::size_t n = c.n;
  const std::int32_t mode = c.mode;
  const InputMode& row = c.row;
  float* const L = c.in[kInL];
  float* const R = c.in[kInR];
  float* const Ls = c.in[kInLs];
  float* const Rs = c.in[kInRs];
  float* const C = c.in[kInC];
  float* const LFE = c.in[kInLfe];
  float* const BC = c.in[kInBc];
  float* const sum = c.scratch.sum;
  float* const difference = c.scratch.difference;
  float* const centre = c.scratch.centre;
  float* const surroundSum = c.scratch.surroundSum;
  float* const surroundDifference = c.scratch.surroundDifference;
  const bool surroundOutputs = c.Has(kMaskSurrounds);
  const bool centreOutput = c.Has(kMaskCentre);
  const bool subOutput = c.Has(kMaskSub);
  const bool backCentreSurrounds = mode == kModeStereoBackCentre || mode == kModeCentreBackCentre;

  if (mode == kModeMonoCentre) {
    ProcessMonoSynthesis(c.records.mono, C, L, R, n);
    // C's content is now in L and R; emptying it keeps later steps from counting it twice.
    Fill(C, 0.0f, n);
  } else if (mode == kModePhantomCentre) {
    Add(L, C, n);
    Add(R, C, n);
    Fill(C, 0.0f, n);
  }
  if (backCentreSurrounds) {
    // With both surrounds equal to BC their difference is zero, so these modes skip the difference
    // spatialiser.
    CopyPlane(BC, Ls, n);
    CopyPlane(BC, Rs, n);
  }
  // Must follow the changes to L and R above and precede RunRecursions, which shapes difference in
  // place; the derived surrounds need it unshaped.
  ForEachSample(n, [=](std::size_t i) {
    sum[i] = L[i] + R[i];
    difference[i] = L[i] - R[i];
  });
  float surroundDifferenceGain = row.g2;
  if (row.derivedSurrounds) {
    // Opposite signs make the surround sum zero, so it is not spatialised. For example, L = 0.5
    // and R = 0.1 give Ls = 0.4 and Rs = -0.4, whose difference is 0.8.
    ForEachSample(n, [=](std::size_t i) {
      Ls[i] = difference[i];
      Rs[i] = -difference[i];
    });
    if (!surroundOutputs) surroundDifferenceGain = 0.355f;
  }
  const float* centreSource = row.centre ? C : sum;
  ForEachSample(n, [=](std::size_t i) { centre[i] = row.g1 * centreSource[i]; });
  const bool spatialisedDifference = !backCentreSurrounds;
  const bool spatialisedSum = mode != kModeLfeSurrounds && !row.derivedSurrounds;
  if (!spatialisedDifference) {
    // Cleared although RunRecursions skips it, because the surround mix below reads this plane
    // regardless; the same holds for surroundSum.
    Fill(surroundDifference, 0.0f, n);
  } else if (mode == kModeLfeSurrounds) {
    CopyPlane(LFE, surroundDifference, n);
  } else {
    ForEachSample(n, [=](std::size_t i) { surroundDifference[i] = Ls[i] - Rs[i]; });
  }
  if (!spatialisedSum) {
    Fill(surroundSum, 0.0f, n);
  } else if (mode == kModeSixOne) {
    CopyPlane(BC, surroundSum, n);
  } else {
    ForEachSample(n, [=](std::size_t i) { surroundSum[i] = Ls[i] + Rs[i]; });
  }
  RunRecursions(c, difference, centre, spatialisedDifference ? surroundDifference : nullptr, surroundDifferenceGain,
                spatialisedSum ? surroundSum : nullptr, row.g3);

  if (centreOutput) {
    // Copied before the scaling and before sum and LFE join, so the centre output carries neither;
    // from here on centre feeds the front pair and the sub.
    CopyPlane(centre, c.out[kOutC], n);
    Scale(centre, 0.71f, n);
  }
  // Without a centre input, centre was already made from sum and gets no second share.
  if (row.centre) AddScaled(centre, sum, 0.1f, n);
  // With no sub output the LFE reaches the front pair through centre. In the excepted mode it
  // modulates the surrounds instead.
  if (!subOutput && mode != kModeLfeSurrounds) Add(centre, LFE, n);

  if (mode == kModeLfeSurrounds) {
    // The spatialised LFE multiplies the surround planes sample by sample.
    ForEachSample(n, [=](std::size_t i) {
      Ls[i] = Ls[i] * surroundDifference[i];
      Rs[i] = -surroundDifference[i] * Rs[i];
    });
    // Already used as the modulator, so it is emptied before the surround and sub mixes add it.
    Fill(LFE, 0.0f, n);
  }

  float* const outL = c.out[kOutL];
  float* const outR = c.out[kOutR];
  ForEachSample(n, [=](std::size_t i) {
    // For example, L = 0.5, a shaped difference of 0.2 and a centre of 0.1 give 0.063 + 0.2 + 0.1
    // = 0.363.
    outL[i] = 0.126f * L[i] + difference[i] + centre[i];
    outR[i] = 0.126f * R[i] - difference[i] + centre[i];
  });

  // Without surround outputs the surround signals go back into their input planes and from
  // there into the front pair.
  float* const surroundL = surroundOutputs ? c.out[kOutLs] : Ls;
  float* const surroundR = surroundOutputs ? c.out[kOutRs] : Rs;
  // A surroundLevel of 0 leaves the surrounds as they are, and -1 silences them.
  const float surroundGain = 1.0f + c.settings.surroundLevel;
  ForEachSample(n, [=](std::size_t i) {
    // Both inputs are read before either result is stored, since surroundL and surroundR may be Ls
    // and Rs themselves.
    float sL = Ls[i];
    float sR = Rs[i];
    if (mode != kModeLfeSurrounds) {
      sL = 0.251f * Ls[i] + surroundSum[i] + surroundDifference[i];
      sR = 0.251f * Rs[i] + surroundSum[i] - surroundDifference[i];
    }
    surroundL[i] = sL * surroundGain;
    surroundR[i] = sR * surroundGain;
  });
  if (!surroundOutputs) {
    Add(outL, surroundL, n);
    Add(outR, surroundR, n);
  } else if (!subOutput) {
    // Added after the surround gain, so surroundLevel does not affect the LFE here.
    Add(c.out[kOutLs], LFE, n);
    Add(c.out[kOutRs], LFE, n);
  }
  if (subOutput) {
    float* const sub = c.out[kOutSub];
    // LFE is not yet in centre here, as it joins centre only when there is no sub output. In the
    // LFE surrounds mode LFE and surroundSum are both zero, leaving half of centre.
    ForEachSample(n, [=](std::size_t i) { sub[i] = 0.5f * (LFE[i] + centre[i] + surroundSum[i]); });
  }
}

}  // namespace ambr::dsp
