#include "tools/ambr-render/DemoSignal.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ambr::render {
namespace {

constexpr int kRate = 48000;
constexpr double kBeat = 0.5;  // 120 beats a minute
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A note's envelope: a few milliseconds of attack, then an exponential decay.
double Envelope(double since, double decay) { return std::min(1.0, since / 0.004) * std::exp(-since * decay); }

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Four bars of A minor, F, C, G: the root of each chord and its triad.
constexpr int kRoots[] = {45, 41, 48, 43};
constexpr int kTriads[][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};

// Deterministic noise for the hi-hat.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
  }

 private:
  std::uint32_t state_ = 0x5EED;
};

// A band of the noise around 8 kHz, for the hi-hat.
class BandPass {
 public:
  BandPass(double hz, double q) {
    const double w = kTwoPi * hz / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double Next(double x) {
    const double y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, a1_, a2_;
  double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

struct Stereo {
  double left = 0.0;
  double right = 0.0;
  void Add(double value, double pan) {  // pan -1 (left) to 1 (right), constant power
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    left += value * std::cos(angle);
    right += value * std::sin(angle);
  }
};

}  // namespace

DemoSignal::DemoSignal() {
  format_.rate = kRate;
  format_.channels = 2;
  format_.channelMask = 0x3;
  format_.bits = 16;
  format_.fileFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

  const auto frames = static_cast<std::size_t>(kSeconds * kRate);
  std::vector<Stereo> mix(frames);
  Noise noise;
  BandPass hat(8000.0, 1.2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const int bar = static_cast<int>(t / (4 * kBeat)) % 4;
    const double inBeat = std::fmod(t, kBeat);
    const double inEighth = std::fmod(t, kBeat / 2);
    const int eighth = static_cast<int>(t / (kBeat / 2));
    Stereo& out = mix[i];

    // Pad: the triad with two harmonics, slightly detuned between the sides.
    const double swell = std::min(1.0, std::fmod(t, 4 * kBeat) / 0.4);
    for (int note : kTriads[bar]) {
      const double f = Midi(note);
      for (int side = 0; side < 2; ++side) {
        const double detune = side == 0 ? 0.998 : 1.002;
        const double v = std::sin(kTwoPi * f * detune * t) + 0.3 * std::sin(kTwoPi * 2 * f * detune * t);
        (side == 0 ? out.left : out.right) += 0.045 * swell * v;
      }
    }
    // Bass on every eighth note, in the centre.
    const double bassF = Midi(kRoots[bar] - 12 + (eighth % 4 == 3 ? 7 : 0));
    const double bassEnv = Envelope(inEighth, 6.0);
    out.Add(0.22 * bassEnv * (std::sin(kTwoPi * bassF * t) + 0.25 * std::sin(kTwoPi * 2 * bassF * t)), 0.0);
    // Plucked arpeggio sweeping from left to right over each bar.
    const int step = eighth % 8;
    const double pluckF = Midi(kTriads[bar][step % 3] + 12 * (step / 3 % 2));
    const double pluckEnv = Envelope(inEighth, 10.0);
    const double pan = std::sin(kTwoPi * t / (4 * kBeat));
    out.Add(0.12 * pluckEnv * (std::sin(kTwoPi * pluckF * t) + 0.4 * std::sin(kTwoPi * 3 * pluckF * t)), pan);
    // Kick on the beat: a falling sine.
    const double kickF = 45.0 + 90.0 * std::exp(-inBeat * 30.0);
    out.Add(0.3 * Envelope(inBeat, 9.0) * std::sin(kTwoPi * kickF * inBeat), 0.0);
    // Hi-hat on the off-beats, high-passed noise to the right.
    const double offBeat = std::fmod(t + kBeat / 2, kBeat);
    out.Add(0.12 * Envelope(offBeat, 40.0) * hat.Next(noise.Next()), 0.5);
  }

  double peak = 0.0;
  for (const Stereo& s : mix) peak = std::max({peak, std::fabs(s.left), std::fabs(s.right)});
  const double scale = 0.5 / peak;  // -6 dBFS peaks
  samples_.reserve(2 * frames);
  for (const Stereo& s : mix) {
    for (double v : {s.left, s.right}) samples_.push_back(static_cast<std::int16_t>(std::lround(v * scale * 32767.0)));
  }
}

std::size_t DemoSignal::Read(std::int32_t* samples, std::size_t frames) {
  const std::size_t count = std::min(frames, static_cast<std::size_t>(Frames()) - position_);
  for (std::size_t i = 0; i < 2 * count; ++i) {
    // libsndfile's integer scale: the 16-bit sample in the top bits.
    samples[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(samples_[2 * position_ + i]) << 16);
  }
  position_ += count;
  return count;
}

}  // namespace ambr::render
