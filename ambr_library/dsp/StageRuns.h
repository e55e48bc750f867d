// The effect stages one sample at a time, for callers that run several stages in one pass over a
// block, so that the stages' recursions overlap rather than wait on each other.
//
// A run is made at the start of a block: it reads its stage's settings once and copies the filter
// state into members that no plane can overlap. Its step is always inlined, so that state stays in
// registers. Finish stores the state back and runs the stage's denormal guard; it is called once
// per block, and only for a stage that is enabled.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "ambr_library/dsp/Filters.h"
#include "ambr_library/dsp/Lanes.h"
#include "ambr_library/dsp/StageRecords.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

// A lone biquad of the render core (a crossover), its state held in a member until Finish.
class BiquadRun {
 public:
  BiquadRun(const BiquadCoeffs& coeffs, float (&state)[2]) : coeffs_(coeffs), stored_(state), state_{state[0], state[1]} {}

  [[gnu::always_inline]] float operator()(float x) { return BiquadStep(coeffs_, state_, x); }
  void Finish() { std::copy_n(state_, 2, stored_); }

 private:
  const BiquadCoeffs coeffs_;
  float (&stored_)[2];
  float state_[2];
};

// Takes the low band out of a and b (which may be one sample) and returns the adapted bass.
// Over a sample type T: a float for one stage, or lanes that hold one stage each (lanes 0 and 1),
// so that two stages' slow adaptive gains run side by side. A lane without a stage runs on zeros
// and is never stored.
template <typename T>
class LowvaneRunOf {
 public:
  // detector is 4.0 while the front limiter works on the pair, else 0.
  LowvaneRunOf(const LowvaneStage& stage, float detector) : stages_{&stage, nullptr} { Load(0, detector); }
  LowvaneRunOf(const LowvaneStage* lane0, const LowvaneStage* lane1) : stages_{lane0, lane1} {
    if (lane0 != nullptr) Load(0, 0.0f);
    if (lane1 != nullptr) Load(1, 0.0f);
  }

  [[gnu::always_inline]] T operator()(T& a, T& b) { return Adapt(TakeLow(a, b)); }

  // The stage in two halves, which a caller may run on different samples: the low band taken out
  // of a and b, then the adapted bass made from it.
  [[gnu::always_inline]] T TakeLow(T& a, T& b) {
    const T m = FirstOrderStep(lowPass_, lowPass1_, a + b);
    // Each input carries half of the low-passed sum, so half is what leaves each.
    a = a - 0.5f * m;
    b = b - 0.5f * m;
    return m;
  }

  [[gnu::always_inline]] T Adapt(T low) {
    const T m = FirstOrderStep(lowPass_, lowPass2_, low);
    const T h1 = BandPassStep(band1_, bandPass1_, m);
    const T h2 = BandPassStep(band2_, bandPass2_, m);
    const T h = -(h1 + h2);
    const T e = Abs(h);
    // Both steps, then per lane the one that applies. (Over a float the compiler keeps the branch,
    // which is faster: the envelope then waits on no comparison.)
    const T rising = e - (e - envelope_) * attack_;
    const T falling = e + (envelope_ - e) * release_;
    envelope_ = e > envelope_ ? rising : falling;
    // Without a detector factor the envelope is taken as it is, which × 1 leaves it.
    const T k = envelope_ * detector_ * gain_;
    gain_ = gain_ + 0.02f * (0.71f - k * k * gain_);
    gain_ = maxGain_ < gain_ ? maxGain_ : gain_;
    return (gain_ * h + 0.5f * m) * level_;
  }

  void Finish() {
    for (int lane = 0; lane < 2; ++lane) {
      if (stages_[lane] == nullptr) continue;
      LowvaneWork& work = *stages_[lane]->work;
      work.lowPass1 = Lane(lowPass1_, lane);
      work.lowPass2 = Lane(lowPass2_, lane);
      for (int k = 0; k < 2; ++k) {
        work.bandPass1[k] = Lane(bandPass1_[k], lane);
        work.bandPass2[k] = Lane(bandPass2_[k], lane);
      }
      work.envelope = Lane(envelope_, lane);
      work.gain = Lane(gain_, lane);
      work.guard.Run();
    }
  }

 private:
  static int RowIndex(std::int32_t size) { return size >= 0 && size < kLowvaneSizes ? size : 0; }

  void Load(int lane, float detector) {
    const LowvaneStage& stage = *stages_[lane];
    const LowvaneWork& work = *stage.work;
    const LowvaneRow& row = work.rows[RowIndex(stage.size.Get())];
    SetLane(lowPass_.b0, lane, row.c);
    SetLane(lowPass_.minusA1, lane, row.p);
    SetLane(lowPass_.b1, lane, row.c);
    SetLane(band1_.b0, lane, row.bandPass1.b0);
    SetLane(band1_.minusA1, lane, row.bandPass1.minusA1);
    SetLane(band1_.minusA2, lane, row.bandPass1.minusA2);
    SetLane(band2_.b0, lane, row.bandPass2.b0);
    SetLane(band2_.minusA1, lane, row.bandPass2.minusA1);
    SetLane(band2_.minusA2, lane, row.bandPass2.minusA2);
    SetLane(attack_, lane, work.attack);
    SetLane(release_, lane, work.release);
    SetLane(level_, lane, stage.level.Get());
    SetLane(maxGain_, lane, stage.maxGain.Get());
    SetLane(detector_, lane, detector > 0.0f ? detector : 1.0f);
    SetLane(lowPass1_, lane, work.lowPass1);
    SetLane(lowPass2_, lane, work.lowPass2);
    for (int k = 0; k < 2; ++k) {
      SetLane(bandPass1_[k], lane, work.bandPass1[k]);
      SetLane(bandPass2_[k], lane, work.bandPass2[k]);
    }
    SetLane(envelope_, lane, work.envelope);
    SetLane(gain_, lane, work.gain);
  }

  const LowvaneStage* const stages_[2];
  FirstOrderCoeffsOf<T> lowPass_{};
  BandPassCoeffsOf<T> band1_{};
  BandPassCoeffsOf<T> band2_{};
  T attack_{};
  T release_{};
  T level_{};
  T maxGain_{};
  T detector_{};
  T lowPass1_{};
  T lowPass2_{};
  T bandPass1_[2]{};
  T bandPass2_[2]{};
  T envelope_{};
  T gain_{};
};

using LowvaneRun = LowvaneRunOf<float>;
using LowvanePairRun = LowvaneRunOf<Lanes>;

// Widens a pair: the difference is shaped and scaled by the stage level around the centre.
class SurroundRun {
 public:
  explicit SurroundRun(const SurroundStage& stage)
      : work_(*stage.work),
        shape_(stage.headphone.Get() != 0 ? *work_.headphone : *work_.speaker),
        allPass_(*work_.allPass),
        level_(stage.level.Get()),
        centreGain_(stage.centreGain.Get()),
        biquad_{work_.biquad[0], work_.biquad[1]},
        allPassState_(work_.allPassState) {}

  [[gnu::always_inline]] void operator()(float& left, float& right) {
    const float d = AllPassStep(allPass_, allPassState_, BiquadStep(shape_, biquad_, left - right));
    const float s = left + right;
    left = centreGain_ * s + level_ * d;
    right = centreGain_ * s - level_ * d;
  }

  void Finish() {
    std::copy_n(biquad_, 2, work_.biquad);
    work_.allPassState = allPassState_;
    work_.guard.Run();
  }

 private:
  SurroundWork& work_;
  const BiquadCoeffs shape_;
  const AllPassCoeffs allPass_;
  const float level_;
  const float centreGain_;
  float biquad_[2];
  float allPassState_;
};

// An enabled limiter: a slow gain that holds the pair below 0.25. Its gain never falls below the
// floor, so it has no guard.
class LimiterRun {
 public:
  explicit LimiterRun(const LimiterStage& stage)
      : work_(*stage.work), release_(work_.release), minimumGain_(1.0f - 0.75f * stage.floor.Get()), g_(work_.gain) {}

  // The pair in lanes 0 and 1.
  [[gnu::always_inline]] Lanes operator()(Lanes pair) {
    const Lanes scaled = g_ * pair;
    const float p = std::max(std::fabs(scaled[0]), std::fabs(scaled[1]));
    if (p > 0.25f) {
      g_ = std::max((1.0f - (p - 0.25f) * 0.2f) * g_, minimumGain_);
      return g_ * pair;
    }
    if (g_ < 1.0f) g_ = std::min(g_ + g_ * release_, 1.0f);
    return scaled;
  }

  void Finish() { work_.gain = g_; }

 private:
  LimiterWork& work_;
  const float release_;
  const float minimumGain_;
  float g_;
};

// y = high-passed x × 4 × level.
class CrispelRun {
 public:
  explicit CrispelRun(const CrispelStage& stage)
      : work_(*stage.work), coeffs_(*work_.coeffs), gain_(stage.level.Get() * 4.0f),
        state_{work_.state[0], work_.state[1]} {}

  [[gnu::always_inline]] float operator()(float x) { return BiquadStep(coeffs_, state_, x) * gain_; }

  void Finish() {
    std::copy_n(state_, 2, work_.state);
    work_.guard.Run();
  }

 private:
  CrispelWork& work_;
  const BiquadCoeffs coeffs_;
  const float gain_;
  float state_[2];
};

// y = level × high-passed x.
class VantorRun {
 public:
  explicit VantorRun(const VantorStage& stage)
      : work_(*stage.work), coeffs_(*work_.coeffs), level_(stage.level.Get()), state_(work_.state) {}

  [[gnu::always_inline]] float operator()(float x) { return level_ * FirstOrderStep(coeffs_, state_, x); }

  void Finish() {
    work_.state = state_;
    work_.guard.Run();
  }

 private:
  VantorWork& work_;
  const FirstOrderCoeffs coeffs_;
  const float level_;
  float state_;
};

// The coefficients of a in lane 0 and those of b in lane 1.
inline BiquadCoeffsOf<Lanes> InLanes(const BiquadCoeffs& a, const BiquadCoeffs& b) {
  return {Lanes{a.b0, b.b0}, Lanes{a.minusA1, b.minusA1}, Lanes{a.b1, b.b1}, Lanes{a.minusA2, b.minusA2},
          Lanes{a.b2, b.b2}};
}

inline FirstOrderCoeffsOf<Lanes> InLanes(const FirstOrderCoeffs& a, const FirstOrderCoeffs& b) {
  return {Lanes{a.b0, b.b0}, Lanes{a.minusA1, b.minusA1}, Lanes{a.b1, b.b1}};
}

// The left and right copies of a Crispel or Vantor stage in lanes 0 and 1, each with its own
// switch: Add(to, x) is to + stage(x) in the lanes whose stage is on, to elsewhere. A lane that is
// off keeps its stored state.
template <typename Work, int StateWords>
class PairRun {
 public:
  template <typename Stage>
  PairRun(const Stage& left, const Stage& right)
      : left_(*left.work), right_(*right.work), on_{left.enable.Get() != 0, right.enable.Get() != 0},
        lanesOn_(LanesOn(on_[0], on_[1])) {
    for (int k = 0; k < StateWords; ++k) state_[k] = Lanes{Word(left_, k), Word(right_, k)};
  }

  bool Any() const { return on_[0] || on_[1]; }
  bool Both() const { return on_[0] && on_[1]; }

  void Finish() {
    Store(on_[0], left_, 0);
    Store(on_[1], right_, 1);
  }

 protected:
  // BothOn: the caller knows both stages are on (lanes 2 and 3, which it ignores, then take the
  // addition too).
  template <bool BothOn>
  [[gnu::always_inline]] Lanes Where(Lanes added, Lanes to) const {
    if constexpr (BothOn) {
      return added;
    } else {
      return lanesOn_ ? added : to;
    }
  }

  Work& left_;
  Work& right_;
  Lanes state_[StateWords];

 private:
  static float& Word(Work& work, int k) {
    if constexpr (StateWords == 1) {
      return work.state;
    } else {
      return work.state[k];
    }
  }

  void Store(bool on, Work& work, int lane) {
    if (!on) return;
    for (int k = 0; k < StateWords; ++k) Word(work, k) = state_[k][lane];
    work.guard.Run();
  }

  const bool on_[2];
  const LaneMask lanesOn_;
};

class CrispelPairRun : public PairRun<CrispelWork, 2> {
 public:
  CrispelPairRun(const CrispelStage& left, const CrispelStage& right)
      : PairRun(left, right), coeffs_(InLanes(*left_.coeffs, *right_.coeffs)),
        gain_{left.level.Get() * 4.0f, right.level.Get() * 4.0f} {}

  template <bool BothOn = false>
  [[gnu::always_inline]] Lanes Add(Lanes to, Lanes x) {
    return Where<BothOn>(to + BiquadStep(coeffs_, state_, x) * gain_, to);
  }

 private:
  const BiquadCoeffsOf<Lanes> coeffs_;
  const Lanes gain_;
};

class VantorPairRun : public PairRun<VantorWork, 1> {
 public:
  VantorPairRun(const VantorStage& left, const VantorStage& right)
      : PairRun(left, right), coeffs_(InLanes(*left_.coeffs, *right_.coeffs)),
        level_{left.level.Get(), right.level.Get()} {}

  template <bool BothOn = false>
  [[gnu::always_inline]] Lanes Add(Lanes to, Lanes x) {
    return Where<BothOn>(to + level_ * FirstOrderStep(coeffs_, state_[0], x), to);
  }

 private:
  const FirstOrderCoeffsOf<Lanes> coeffs_;
  const Lanes level_;
};

// A stage's run with the stage's switch, read once per block; an idle run is never finished.
template <typename Run>
struct Switched {
  template <typename Stage, typename... Extra>
  explicit Switched(const Stage& stage, Extra... extra) : on(stage.enable.Get() != 0), run(stage, extra...) {}

  void Finish() {
    if (on) run.Finish();
  }

  const bool on;
  Run run;
};

// A Crispel or Vantor stage whose output the caller adds to a plane, while the stage is enabled:
// plane = plane + stage(source); source may be the plane itself.
template <typename Run>
struct StageAddition : Switched<Run> {
  template <typename Stage>
  StageAddition(const Stage& stage, const float* source, float* plane)
      : Switched<Run>(stage), source(source), plane(plane) {}

  void Step(std::size_t i) {
    if (this->on) plane[i] = plane[i] + this->run(source[i]);
  }

  const float* source;
  float* plane;
};

// The front chain, for stereo input played on stereo outputs: limiter pre-scale, Lowvane,
// widening, Crispel, Vantor, limiter; in three parts, which a caller may run on different samples.
class FrontChainRun {
 public:
  [[gnu::always_inline]] explicit FrontChainRun(const FrontGroup& front)
      : limit_(front.limiter),
        bass_(front.lowvane, limit_.on ? 4.0f : 0.0f),
        widen_(front.surround),
        crispel_(front.crispelLeft, front.crispelRight),
        vantor_(front.vantorLeft, front.vantorRight) {}

  // Every stage on, as by default: the passes can then leave out the tests of the switches.
  bool AllOn() const { return limit_.on && bass_.on && widen_.on && crispel_.Both() && vantor_.Both(); }

  // The first of three parts: the limiter's pre-scale, the low band taken out of the pair and the
  // widening. Returns the low band.
  template <bool AllOn>
  [[gnu::always_inline]] float TakeLowAndWiden(float& left, float& right) {
    if (AllOn || limit_.on) {
      left = left * 0.25f;
      right = right * 0.25f;
    }
    const float low = AllOn || bass_.on ? bass_.run.TakeLow(left, right) : 0.0f;
    if (AllOn || widen_.on) widen_.run(left, right);
    return low;
  }

  // The second: the bass adapted from the low band.
  template <bool AllOn>
  [[gnu::always_inline]] float AdaptBass(float low) {
    return AllOn || bass_.on ? bass_.run.Adapt(low) : 0.0f;
  }

  // The third: the bass back in, the high stages on the pair as the first part left it, and the
  // limiter.
  template <bool AllOn>
  [[gnu::always_inline]] void AddBassAndHighsThenLimit(float& left, float& right, float low) {
    const Lanes copy{left, right};
    Lanes pair = AllOn || bass_.on ? copy + low : copy;
    pair = crispel_.Add<AllOn>(pair, copy);
    pair = vantor_.Add<AllOn>(pair, copy);
    if (AllOn || limit_.on) pair = limit_.run(pair) * 4.0f;
    left = pair[0];
    right = pair[1];
  }

  void Finish() {
    bass_.Finish();
    widen_.Finish();
    crispel_.Finish();
    vantor_.Finish();
    limit_.Finish();
  }

 private:
  // A switch read twice could change in between and leave the pre-scale without its undoing.
  Switched<LimiterRun> limit_;
  Switched<LowvaneRun> bass_;
  Switched<SurroundRun> widen_;
  CrispelPairRun crispel_;
  VantorPairRun vantor_;
};

}  // namespace ambr::dsp
