#include "ambr_library/dsp/RenderContext.h"
#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {
namespace {

// The difference (side) signal: a bass-free copy blended with its low band, plus its top.
void ShapeDifference(const RenderContext& c, float* difference) {
  const std::size_t n = c.n;
  const RateFamily& family = *c.work.family;
  RenderCoreWork& core = c.work.core;
  float* copy = c.scratch.copy;
  Scale(difference, c.row.g0, n);
  FirstOrder(family.sectionA, core.sectionA, difference, n);
  CopyPlane(difference, copy, n);
  FirstOrder(family.sectionB, core.sectionB, difference, n);
  const bool headphones = c.settings.outputMask == (kMaskHeadphone | kMaskFront);
  const float copyGain = headphones ? 0.158f : 0.5f;
  const float lowGain = headphones ? 1.78f : 1.41f;
  for (std::size_t i = 0; i < n; ++i) difference[i] = copy[i] * copyGain + difference[i] * lowGain;
  FirstOrder(family.sectionC, core.sectionC, copy, n);
  Add(difference, copy, n);
}

// Two spatialiser sections in a row, blended with a third in parallel.
void Spatialise(const RateFamily& family, float (&state)[3], float* x, std::size_t n) {
  float y[kBlockSize] = {};
  CopyPlane(x, y, n);
  FirstOrder(family.spatialiser[0], state[0], x, n);
  FirstOrder(family.spatialiser[1], state[1], x, n);
  FirstOrder(family.spatialiser[2], state[2], y, n);
  for (std::size_t i = 0; i < n; ++i) x[i] = 0.34f * y[i] + 0.665f * x[i];
}

}  // namespace

void RenderGeneralPath(const RenderContext& c) {
  const std::size_t n = c.n;
  const std::int32_t mode = c.mode;
  const InputMode& row = c.row;
  const RateFamily& family = *c.work.family;
  RenderCoreWork& core = c.work.core;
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
  const bool backCentreSurrounds = mode == 2 || mode == 5;

  if (mode == 0) {
    ProcessMonoSynthesis(c.records.mono, C, L, R, n);
    Fill(C, 0.0f, n);
  } else if (mode == 9) {
    Add(L, C, n);
    Add(R, C, n);
    Fill(C, 0.0f, n);
  }
  if (backCentreSurrounds) {
    CopyPlane(BC, Ls, n);
    CopyPlane(BC, Rs, n);
  }
  for (std::size_t i = 0; i < n; ++i) {
    sum[i] = L[i] + R[i];
    difference[i] = L[i] - R[i];
  }
  float surroundDifferenceGain = row.g2;
  if (row.derivedSurrounds) {
    for (std::size_t i = 0; i < n; ++i) {
      Ls[i] = difference[i];
      Rs[i] = -difference[i];
    }
    if (!surroundOutputs) surroundDifferenceGain = 0.355f;
  }
  ShapeDifference(c, difference);

  const float* centreSource = row.centre ? C : sum;
  for (std::size_t i = 0; i < n; ++i) centre[i] = row.g1 * centreSource[i];
  AddStageOutput(c.records.vantorCenter, ProcessVantor, centre, centre, n);
  if (centreOutput) {
    CopyPlane(centre, c.out[kOutC], n);
    Scale(centre, 0.71f, n);
  }
  if (row.centre) AddScaled(centre, sum, 0.1f, n);
  if (!subOutput && mode != 11) Add(centre, LFE, n);

  if (backCentreSurrounds) {
    Fill(surroundDifference, 0.0f, n);
  } else {
    if (mode == 11) {
      CopyPlane(LFE, surroundDifference, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) surroundDifference[i] = Ls[i] - Rs[i];
    }
    Spatialise(family, core.differenceSpatialiser, surroundDifference, n);
    Scale(surroundDifference, surroundDifferenceGain, n);
  }
  if (mode == 11) {
    // The spatialised LFE multiplies the surround planes sample by sample.
    for (std::size_t i = 0; i < n; ++i) {
      Ls[i] = Ls[i] * surroundDifference[i];
      Rs[i] = -surroundDifference[i] * Rs[i];
    }
    Fill(LFE, 0.0f, n);
  }
  if (mode != 11 && !row.derivedSurrounds) {
    if (mode == 7) {
      CopyPlane(BC, surroundSum, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) surroundSum[i] = Ls[i] + Rs[i];
    }
    Spatialise(family, core.sumSpatialiser, surroundSum, n);
    Scale(surroundSum, row.g3, n);
  } else {
    Fill(surroundSum, 0.0f, n);
  }

  float* const outL = c.out[kOutL];
  float* const outR = c.out[kOutR];
  for (std::size_t i = 0; i < n; ++i) {
    outL[i] = 0.126f * L[i] + difference[i] + centre[i];
    outR[i] = 0.126f * R[i] - difference[i] + centre[i];
  }

  // Without surround outputs the surround signals go back into their input planes and from
  // there into the front pair.
  float* const surroundL = surroundOutputs ? c.out[kOutLs] : Ls;
  float* const surroundR = surroundOutputs ? c.out[kOutRs] : Rs;
  const float surroundGain = 1.0f + c.settings.surroundLevel;
  for (std::size_t i = 0; i < n; ++i) {
    float sL = Ls[i];
    float sR = Rs[i];
    if (mode != 11) {
      sL = 0.251f * Ls[i] + surroundSum[i] + surroundDifference[i];
      sR = 0.251f * Rs[i] + surroundSum[i] - surroundDifference[i];
    }
    surroundL[i] = sL * surroundGain;
    surroundR[i] = sR * surroundGain;
  }
  if (!surroundOutputs) {
    Add(outL, surroundL, n);
    Add(outR, surroundR, n);
  } else if (!subOutput) {
    Add(c.out[kOutLs], LFE, n);
    Add(c.out[kOutRs], LFE, n);
  }
  if (subOutput) {
    float* const sub = c.out[kOutSub];
    for (std::size_t i = 0; i < n; ++i) sub[i] = 0.5f * (LFE[i] + centre[i] + surroundSum[i]);
  }

  const FrontGroup& front = c.records.front;
  if (front.lowvane.enable.Get() != 0) {
    float bass[kBlockSize];
    ProcessLowvane(front.lowvane, 0.0f, outL, outR, bass, n);
    Add(outL, bass, n);
    Add(outR, bass, n);
  } else if (subOutput) {
    const BiquadCoeffs& highPass = c.work.Crossover().satelliteHighPass;
    Biquad(highPass, core.satelliteCrossover[kOutL], outL, outL, n);
    Biquad(highPass, core.satelliteCrossover[kOutR], outR, outR, n);
  }
  AddStageOutput(front.crispelLeft, ProcessCrispel, outL, outL, n);
  AddStageOutput(front.crispelRight, ProcessCrispel, outR, outR, n);
}

}  // namespace ambr::dsp
