/*
 * Runs the four recursive filter forms over a block, keeping their state in the caller's words, so
 * that consecutive blocks filter as one unbroken stream.
 */
#include "ambr_library/dsp/Filters.h"

namespace ambr::dsp {

void Biquad(const BiquadCoeffs& k, float (&state)[2], const float* in, float* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Read before out[i] is written, so in and out may be the same buffer.
    const float x = in[i];
    const float y = k.b0 * x + state[0];
    // Uses the old state[1], so it must come before the next line replaces it.
    state[0] = k.minusA1 * y + k.b1 * x + state[1];
    state[1] = k.minusA2 * y + k.b2 * x;
    out[i] = y;
  }
}

void BandPass(const BandPassCoeffs& k, float (&state)[2], const float* in, float* out,
              std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const float x = in[i];
    const float y = k.b0 * x + state[0];
    state[0] = k.minusA1 * y + state[1];
    state[1] = k.minusA2 * y - k.b0 * x;
    out[i] = y;
  }
}

void FirstOrder(const FirstOrderCoeffs& k, float& state, float* x, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const float input = x[i];
    const float y = k.b0 * input + state;
    state = k.b1 * input + k.minusA1 * y;
    x[i] = y;
  }
}

void AllPassForm(const AllPassCoeffs& k, float& state, float* x, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const float input = x[i];
    const float y = k.c * input + state;
    // From zero state, an impulse of 1 gives c, then c·d + 1.
    state = k.d * y + input;
    x[i] = y;
  }
}

}  // namespace ambr::dsp
