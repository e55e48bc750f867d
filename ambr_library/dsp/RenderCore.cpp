#include "ambr_library/dsp/RenderCore.h"

#include <algorithm>
#include <cstring>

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

// The satellite crossovers of the planes that run through them, four at a time in the lanes of
// a vector, all with the same coefficients. A lane without a plane reads and writes a silent
// plane of its own, with its state at 0, so it stays 0.
class SatelliteCrossovers {
 public:
  static constexpr int kSatellites = 5;  // L, R, Ls, Rs, C: the first five output planes

  SatelliteCrossovers(const BiquadCoeffs& highPass, RenderCoreWork& core, const RenderContext& c,
                      const bool (&crossing)[kSatellites])
      : coeffs_{Lanes{} + highPass.b0, Lanes{} + highPass.minusA1, Lanes{} + highPass.b1, Lanes{} + highPass.minusA2,
                Lanes{} + highPass.b2},
        core_(core) {
    for (int k = 0; k < kSatellites; ++k) {
      if (crossing[k]) order_[count_++] = k;
    }
    for (int lane = 0; lane < kGroups * 4; ++lane) {
      const bool used = lane < count_;
      planes_[lane] = used ? c.out[order_[lane]] : silent_;
      for (int word = 0; word < 2; ++word) {
        state_[lane / 4][word][lane % 4] = used ? core.satelliteCrossover[order_[lane]][word] : 0.0f;
      }
    }
  }

  // The block, four planes at a time, in three steps, so that a caller can run other stages beside
  // the filters: Load turns the planes' samples into vectors of the four planes' values at each
  // sample, Step(i) filters sample i, and Store turns the vectors back.
  void Load(std::size_t n) {
    for (int group = 0; group * 4 < count_; ++group) Across(planes_ + 4 * group, samples_[group], n, true);
  }

  [[gnu::always_inline]] void Step(std::size_t i) {
    if (count_ > 0) samples_[0][i] = BiquadStep(coeffs_, state_[0], samples_[0][i]);
    if (count_ > 4) samples_[1][i] = BiquadStep(coeffs_, state_[1], samples_[1][i]);
  }

  void Store(std::size_t n) {
    for (int group = 0; group * 4 < count_; ++group) Across(planes_ + 4 * group, samples_[group], n, false);
  }

  void Finish() {
    for (int lane = 0; lane < count_; ++lane) {
      for (int word = 0; word < 2; ++word) core_.satelliteCrossover[order_[lane]][word] = state_[lane / 4][word][lane % 4];
    }
  }

 private:
  static constexpr int kGroups = 2;

  // From four planes into one vector per sample (in), or back.
  static void Across(float* const* planes, Lanes* samples, std::size_t n, bool in) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      Lanes rows[4];
      if (in) {
        for (int lane = 0; lane < 4; ++lane) std::memcpy(&rows[lane], planes[lane] + i, sizeof rows[lane]);
      } else {
        std::copy_n(samples + i, 4, rows);
      }
      Transpose(rows[0], rows[1], rows[2], rows[3]);
      if (in) {
        std::copy_n(rows, 4, samples + i);
      } else {
        for (int lane = 0; lane < 4; ++lane) std::memcpy(planes[lane] + i, &rows[lane], sizeof rows[lane]);
      }
    }
    for (; i < n; ++i) {
      for (int lane = 0; lane < 4; ++lane) {
        if (in) {
          samples[i][lane] = planes[lane][i];
        } else {
          planes[lane][i] = samples[i][lane];
        }
      }
    }
  }

  const BiquadCoeffsOf<Lanes> coeffs_;
  RenderCoreWork& core_;
  int order_[kSatellites] = {};
  int count_ = 0;
  float* planes_[kGroups * 4] = {};
  Lanes state_[kGroups][2] = {};
  Lanes samples_[kGroups][kBlockSize];
  float silent_[kBlockSize] = {};
};

// The high stages of the tail: the front pair's (on the general path) and the centre's.
void RenderHighs(const RenderContext& c, bool frontPair, bool centre) {
  const FrontGroup& front = c.records.front;
  CrispelPairRun crispelPair(front.crispelLeft, front.crispelRight);
  StageAddition<CrispelRun> crispelCentre(c.records.crispelCenter, c.out[kOutC], c.out[kOutC]);
  float* const outL = c.out[kOutL];
  float* const outR = c.out[kOutR];
  for (std::size_t i = 0; i < c.n; ++i) {
    if (frontPair) {
      const Lanes pair{outL[i], outR[i]};
      const Lanes sum = crispelPair.Add(pair, pair);
      outL[i] = sum[0];
      outR[i] = sum[1];
    }
    if (centre) crispelCentre.Step(i);
  }
  if (frontPair) crispelPair.Finish();
  if (centre) crispelCentre.Finish();
}

// The stages both paths end with, in two passes of one sample at a time: first the bass stages
// (the subwoofer's, and on the general path the front pair's) in the lanes of one vector, whose
// slow adaptive gains then run side by side, and beside them the satellite crossovers, which
// take none of their planes; then the subwoofer's crossover where its bass stage is off, and the
// high stages. frontPair: the general path, which leaves the front pair's bass stage (or its
// crossover) and high stages to this tail.
void RenderCommonTail(const RenderContext& c, bool frontPair) {
  const std::size_t n = c.n;
  RenderCoreWork& core = c.work.core;
  const FrontGroup& front = c.records.front;
  const bool sub = c.Has(kMaskSub);
  const bool centre = c.Has(kMaskCentre);
  if (!frontPair && !sub && !centre) {
    core.guard.Run();
    return;
  }
  const bool subBass = sub && c.records.lowvaneSub.enable.Get() != 0;
  const bool frontBass = frontPair && front.lowvane.enable.Get() != 0;
  const bool frontCrossover = frontPair && !frontBass && sub;
  float* const subPlane = c.out[kOutSub];
  float* const outL = c.out[kOutL];
  float* const outR = c.out[kOutR];

  // L and R only on the general path without the front bass stage, the others whenever there is
  // a subwoofer output.
  const bool crossing[SatelliteCrossovers::kSatellites] = {frontCrossover, frontCrossover, sub && c.Has(kMaskSurrounds),
                                                           sub && c.Has(kMaskSurrounds), sub && centre};
  SatelliteCrossovers satellites(c.work.Crossover().satelliteHighPass, core, c, crossing);
  satellites.Load(n);
  if ((frontBass || subBass) && n > 0) {
    // Lane 0 the front pair's, lane 1 the subwoofer's; a lane without its stage runs on zeros.
    LowvanePairRun bass(frontBass ? &front.lowvane : nullptr, subBass ? &c.records.lowvaneSub : nullptr);
    // The stage's low band taken on sample i while its adaptive gain works on sample i - 1.
    struct Taken {
      Lanes a, b, low;
    };
    const auto take = [&](std::size_t i) {
      // The subwoofer's stage takes half the plane on both inputs.
      const float half = subBass ? subPlane[i] * 0.5f : 0.0f;
      Taken t{Lanes{frontBass ? outL[i] : 0.0f, half}, Lanes{frontBass ? outR[i] : 0.0f, half}, Lanes{}};
      t.low = bass.TakeLow(t.a, t.b);
      return t;
    };
    const auto adapt = [&](const Taken& t, std::size_t i) {
      const Lanes low = bass.Adapt(t.low);
      if (frontBass) {
        outL[i] = t.a[0] + low[0];
        outR[i] = t.b[0] + low[0];
      }
      // The stage's bass output replaces the plane.
      if (subBass) subPlane[i] = low[1];
    };
    Taken pending = take(0);
    for (std::size_t i = 1; i < n; ++i) {
      const Taken next = take(i);
      adapt(pending, i - 1);
      satellites.Step(i - 1);
      pending = next;
    }
    adapt(pending, n - 1);
    satellites.Step(n - 1);
    bass.Finish();
  } else {
    for (std::size_t i = 0; i < n; ++i) satellites.Step(i);
  }
  satellites.Store(n);
  if (sub && !subBass) {
    BiquadRun subLowPass(c.work.Crossover().subLowPass, core.subCrossover);
    for (std::size_t i = 0; i < n; ++i) subPlane[i] = subLowPass(subPlane[i]) * -1.0f;
    subLowPass.Finish();
  }
  RenderHighs(c, frontPair, centre);
  satellites.Finish();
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
