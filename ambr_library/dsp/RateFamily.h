// The coefficient tables of one rate family: the same filter designs for 32 kHz (A), 44.1 kHz (B)
// and 48 kHz (C).
#pragma once

#include <cstdint>

#include "ambr_library/dsp/Filters.h"

namespace ambr::dsp {

struct CrossoverPair {
  BiquadCoeffs subLowPass;
  BiquadCoeffs satelliteHighPass;
};

// Selected by the Lowvane stage's size.
struct LowvaneRow {
  float c, p;  // one-pole low-pass: y = c·x + s; s = c·x + p·y
  BandPassCoeffs bandPass1;
  BandPassCoeffs bandPass2;
};

inline constexpr int kFilterSets = 4;
inline constexpr int kLowvaneSizes = 8;

struct RateFamily {
  char name;
  BiquadCoeffs crispel;
  FirstOrderCoeffs vantor;
  FirstOrderCoeffs sectionA;  // difference path: high-pass 47.9 Hz
  FirstOrderCoeffs sectionB;  // low-pass 199 Hz
  FirstOrderCoeffs sectionC;  // high-pass 6.3 to 6.8 kHz
  FirstOrderCoeffs spatialiser[3];
  BiquadCoeffs surroundSpeaker;
  BiquadCoeffs surroundHeadphone;
  AllPassCoeffs surroundAllPass;
  const CrossoverPair* crossover;  // kFilterSets pairs
  const LowvaneRow* lowvane;       // kLowvaneSizes rows
  float lowvaneAttack;
  float lowvaneRelease;
  float limiterRelease;
};

extern const RateFamily kFamilyA;
extern const RateFamily kFamilyB;
extern const RateFamily kFamilyC;

// A up to 38,527 Hz, B from 38,528 to 46,090 Hz, C from 46,091 Hz.
const RateFamily& RateFamilyFor(std::uint32_t sampleRate);

// The mono synthesis uses the same all-pass pairs at every rate: three for each side.
extern const AllPassCoeffs kMonoSynthesisLeft[3];
extern const AllPassCoeffs kMonoSynthesisRight[3];

}  // namespace ambr::dsp
