// The four recursive filter forms every effect stage is built from, over blocks of 32-bit floats.
// Coefficients are stored in the order written here; the arithmetic follows the written order
// exactly (the tree builds without contraction), so results are reproducible.
#pragma once

#include <cstddef>

namespace ambr::dsp {

// y = b0·x + s0; s0 = (-a1)·y + b1·x + s1; s1 = (-a2)·y + b2·x
struct BiquadCoeffs {
  float b0, minusA1, b1, minusA2, b2;
};

// y = b0·x + s0; s0 = (-a1)·y + s1; s1 = (-a2)·y - b0·x
struct BandPassCoeffs {
  float b0, minusA1, minusA2;
};

// y = b0·x + s; s = b1·x + (-a1)·y
struct FirstOrderCoeffs {
  float b0, minusA1, b1;
};

// y = c·x + s; s = d·y + x
struct AllPassCoeffs {
  float c, d;
};

// The biquad and band-pass read one buffer and write another, which may be the same one.
void Biquad(const BiquadCoeffs& k, float (&state)[2], const float* in, float* out, std::size_t n);
void BandPass(const BandPassCoeffs& k, float (&state)[2], const float* in, float* out,
              std::size_t n);
// These two work in place.
void FirstOrder(const FirstOrderCoeffs& k, float& state, float* x, std::size_t n);
void AllPassForm(const AllPassCoeffs& k, float& state, float* x, std::size_t n);

}  // namespace ambr::dsp
