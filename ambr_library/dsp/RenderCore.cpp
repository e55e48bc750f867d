#include "ambr_library/dsp/RenderCore.h"

#include <algorithm>

#include "ambr_library/dsp/InputModes.h"
#include "ambr_library/dsp/RenderContext.h"
#include "ambr_library/dsp/Stages.h"

namespace ambr::dsp {
namespace {

constexpr float kDownmixSideGain = 0.71f;

// The effect switched off: the front pair carries everything the mode carries, at the downmix
// gain. Planes the mode does not carry are already silent.
void Downmix(const RenderContext& c) {
  const std::size_t n = c.n;
  const float g = c.settings.downmixGain;
  float* const outL = c.out[kOutL];
  float* const outR = c.out[kOutR];
  const float* const L = c.in[kInL];
  const float* const R = c.in[kInR];
  for (std::size_t i = 0; i < n; ++i) {
    outL[i] = c.mode == kModeMonoCentre ? 0.0f : L[i] * g;
    outR[i] = c.mode == kModeMonoCentre ? 0.0f : R[i] * g;
  }
  const auto add = [&](InputPlane toLeft, InputPlane toRight) {
    for (std::size_t i = 0; i < n; ++i) {
      outL[i] = outL[i] + c.in[toLeft][i] * g * kDownmixSideGain;
      outR[i] = outR[i] + c.in[toRight][i] * g * kDownmixSideGain;
    }
  };
  if (c.row.Carries(kInC)) add(kInC, kInC);
  if (c.row.Carries(kInLs)) add(kInLs, kInRs);
  if (c.row.Carries(kInBc)) add(kInBc, kInBc);
  if (c.mode != kModeStereoDryLfe) add(kInLfe, kInLfe);
}

// Stereo input (with LFE) on a stereo pair, with or without a subwoofer, or on headphones.
void RenderStereoPath(const RenderContext& c) {
  const std::size_t n = c.n;
  float* const outL = c.out[kOutL];
  float* const outR = c.out[kOutR];
  const float* const L = c.in[kInL];
  const float* const R = c.in[kInR];
  const float* const LFE = c.in[kInLfe];
  ForEachSample(n, [=](std::size_t i) {
    outL[i] = L[i] + LFE[i];
    outR[i] = R[i] + LFE[i];
  });
  ProcessFrontChain(c.records.front, outL, outR, n);
  if (c.Has(kMaskSub)) {
    float* const sub = c.out[kOutSub];
    ForEachSample(n, [=](std::size_t i) { sub[i] = 0.5f * outL[i] + 0.5f * outR[i]; });
  }
}

// L, R, Ls, Rs, C through the satellite crossover; L and R only on the general path without
// the front bass stage, the others whenever there is a subwoofer output. Then the high stages.
void RenderCrossoversAndHighs(const RenderContext& c, bool frontPair, bool frontCrossover) {
  const std::size_t n = c.n;
  RenderCoreWork& core = c.work.core;
  const FrontGroup& front = c.records.front;
  const bool sub = c.Has(kMaskSub);
  const bool centre = c.Has(kMaskCentre);
  const CrossoverPair& crossover = c.work.Crossover();
  float* const outL = c.out[kOutL];
  float* const outR = c.out[kOutR];
  const BiquadCoeffs& highPass = crossover.satelliteHighPass;
  BiquadRun satellites[] = {{highPass, core.satelliteCrossover[kOutL]}, {highPass, core.satelliteCrossover[kOutR]},
                            {highPass, core.satelliteCrossover[kOutLs]}, {highPass, core.satelliteCrossover[kOutRs]},
                            {highPass, core.satelliteCrossover[kOutC]}};
  const OutputPlane crossed[] = {kOutL, kOutR, kOutLs, kOutRs, kOutC};
  const bool crossing[] = {frontCrossover, frontCrossover, sub && c.Has(kMaskSurrounds),
                           sub && c.Has(kMaskSurrounds), sub && centre};
  CrispelPairRun crispelPair(front.crispelLeft, front.crispelRight);
  StageAddition<CrispelRun> crispelCentre(c.records.crispelCenter, c.out[kOutC], c.out[kOutC]);
  {
    for (std::size_t i = 0; i < n; ++i) {
      // Unrolled, so that each filter's state stays in registers.
#pragma GCC unroll 5
      for (int k = 0; k < 5; ++k) {
        if (crossing[k]) c.out[crossed[k]][i] = satellites[k](c.out[crossed[k]][i]);
      }
      if (frontPair) {
        const Lanes pair{outL[i], outR[i]};
        const Lanes sum = crispelPair.Add(pair, pair);
        outL[i] = sum[0];
        outR[i] = sum[1];
      }
      if (centre) crispelCentre.Step(i);
    }
    for (int k = 0; k < 5; ++k) {
      if (crossing[k]) satellites[k].Finish();
    }
    if (frontPair) crispelPair.Finish();
    if (centre) crispelCentre.Finish();
  }
}

// The stages both paths end with, in two passes of one sample at a time: first the bass stages
// (the subwoofer's, and on the general path the front pair's), whose slow adaptive gains then
// work side by side; then the crossovers and the high stages. frontPair: the general path, which
// leaves the front pair's bass stage (or its crossover) and high stages to this tail.
void RenderCommonTail(const RenderContext& c, bool frontPair) {
  const std::size_t n = c.n;
  RenderCoreWork& core = c.work.core;
  const FrontGroup& front = c.records.front;
  const bool sub = c.Has(kMaskSub);
  const bool subBass = sub && c.records.lowvaneSub.enable.Get() != 0;
  const bool frontBass = frontPair && front.lowvane.enable.Get() != 0;
  const bool frontCrossover = frontPair && !frontBass && sub;
  const bool centre = c.Has(kMaskCentre);
  const CrossoverPair& crossover = c.work.Crossover();
  float* const subPlane = c.out[kOutSub];
  float* const outL = c.out[kOutL];
  float* const outR = c.out[kOutR];

  if (sub || frontBass) {
    LowvaneRun forSub(c.records.lowvaneSub, 0.0f);
    BiquadRun subLowPass(crossover.subLowPass, core.subCrossover);
    LowvaneRun forFront(front.lowvane, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
      if (frontBass) {
        const float low = forFront(outL[i], outR[i]);
        outL[i] = outL[i] + low;
        outR[i] = outR[i] + low;
      }
      if (subBass) {
        // The stage's bass output replaces the plane.
        float half = subPlane[i] * 0.5f;
        subPlane[i] = forSub(half, half);
      } else if (sub) {
        subPlane[i] = subLowPass(subPlane[i]) * -1.0f;
      }
    }
    if (frontBass) forFront.Finish();
    if (subBass) forSub.Finish();
    if (sub && !subBass) subLowPass.Finish();
  }

  if (frontPair || sub || centre) RenderCrossoversAndHighs(c, frontPair, frontCrossover);
  core.guard.Run();
}

bool StereoPathFor(std::int32_t mode, std::uint32_t mask) {
  return mode == kModeStereo && (mask & ~(kMaskSub | kMaskHeadphone)) == kMaskFront;
}

}  // namespace

int RenderBlock(const BlockSettings& settings, const StageRecords& records, WorkArea& work,
                const InputPlanes& in, const OutputPlanes& out, ScratchPlanes& scratch, std::size_t n) {
  n = std::min(n, kBlockSize);
  // L and R are written by every path.
  const std::uint32_t needed = settings.outputMask | kMaskFront;
  for (int k = 0; k < kOutputPlaneCount; ++k) {
    if ((needed >> k & 1) != 0 && out[k] == nullptr) return kMissingOutputPlane;
  }
  const std::int32_t mode =
      settings.mode >= 0 && settings.mode < kInputModeCount ? settings.mode : kDefaultInputMode;
  const RenderContext c{settings, mode, kInputModes[mode], records, work, in, out, scratch, n};

  for (int p = 0; p < kInputPlaneCount; ++p) {
    if (!c.row.Carries(p)) {
      Fill(in[p], 0.0f, n);
    } else if (settings.enable) {
      Scale(in[p], settings.inputGain, n);
    }
  }
  if (settings.enable) {
    if (StereoPathFor(mode, settings.outputMask)) {
      RenderStereoPath(c);
      RenderCommonTail(c, false);
    } else {
      RenderGeneralPath(c);
      RenderCommonTail(c, true);
    }
  } else {
    Downmix(c);
  }
  for (int k = 0; k < kOutputPlaneCount; ++k) {
    if (out[k] == nullptr) continue;
    if (settings.enable && (settings.outputMask >> k & 1) != 0) {
      Scale(out[k], settings.outputGain, n);
    } else if (k != kOutL && k != kOutR) {
      Fill(out[k], 0.0f, n);
    }
  }
  return 0;
}

}  // namespace ambr::dsp
