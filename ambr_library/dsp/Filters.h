// The four recursive filter forms every effect stage is built from, over blocks of 32-bit floats.
// Coefficients are stored in the order written here; the arithmetic follows the written order
// exactly (the tree builds without contraction), so results are reproducible.
//
// Each form is one step over a sample; the block forms loop over it with the coefficients and
// state in locals. Stages that run several filters side by side call the steps themselves.
#pragma once

#include <cstddef>

namespace ambr::dsp {

// The forms are written over a sample type T: a float, or a vector of floats whose lanes are
// independent filters of the same form (see Lanes.h).

// y = b0·x + s0; s0 = (-a1)·y + b1·x + s1; s1 = (-a2)·y + b2·x
template <typename T>
struct BiquadCoeffsOf {
  T b0, minusA1, b1, minusA2, b2;
};
using BiquadCoeffs = BiquadCoeffsOf<float>;

// y = b0·x + s0; s0 = (-a1)·y + s1; s1 = (-a2)·y - b0·x
template <typename T>
struct BandPassCoeffsOf {
  T b0, minusA1, minusA2;
};
using BandPassCoeffs = BandPassCoeffsOf<float>;

// y = b0·x + s; s = b1·x + (-a1)·y
template <typename T>
struct FirstOrderCoeffsOf {
  T b0, minusA1, b1;
};
using FirstOrderCoeffs = FirstOrderCoeffsOf<float>;

// y = c·x + s; s = d·y + x
struct AllPassCoeffs {
  float c, d;
};

// One sample through each form. Callers that run a block keep coefficients and state in locals,
// so that the compiler need not assume the planes they write overlap them.
template <typename T>
inline T BiquadStep(const BiquadCoeffsOf<T>& k, T (&state)[2], T x) {
  const T y = k.b0 * x + state[0];
  state[0] = k.minusA1 * y + k.b1 * x + state[1];
  state[1] = k.minusA2 * y + k.b2 * x;
  return y;
}

template <typename T>
inline T BandPassStep(const BandPassCoeffsOf<T>& k, T (&state)[2], T x) {
  const T y = k.b0 * x + state[0];
  state[0] = k.minusA1 * y + state[1];
  state[1] = k.minusA2 * y - k.b0 * x;
  return y;
}

template <typename T>
inline T FirstOrderStep(const FirstOrderCoeffsOf<T>& k, T& state, T x) {
  const T y = k.b0 * x + state;
  state = k.b1 * x + k.minusA1 * y;
  return y;
}

inline float AllPassStep(const AllPassCoeffs& k, float& state, float x) {
  const float y = k.c * x + state;
  state = k.d * y + x;
  return y;
}

// Over a block. The biquad and band-pass read one buffer and write another, which may be the
// same one; the first-order section and the all-pass form work in place.
inline void Biquad(const BiquadCoeffs& coeffs, float (&state)[2], const float* in, float* out, std::size_t n) {
  const BiquadCoeffs k = coeffs;
  float s[2] = {state[0], state[1]};
  for (std::size_t i = 0; i < n; ++i) out[i] = BiquadStep(k, s, in[i]);
  state[0] = s[0];
  state[1] = s[1];
}

inline void BandPass(const BandPassCoeffs& coeffs, float (&state)[2], const float* in, float* out, std::size_t n) {
  const BandPassCoeffs k = coeffs;
  float s[2] = {state[0], state[1]};
  for (std::size_t i = 0; i < n; ++i) out[i] = BandPassStep(k, s, in[i]);
  state[0] = s[0];
  state[1] = s[1];
}

inline void FirstOrder(const FirstOrderCoeffs& coeffs, float& state, float* x, std::size_t n) {
  const FirstOrderCoeffs k = coeffs;
  float s = state;
  for (std::size_t i = 0; i < n; ++i) x[i] = FirstOrderStep(k, s, x[i]);
  state = s;
}

inline void AllPassForm(const AllPassCoeffs& coeffs, float& state, float* x, std::size_t n) {
  const AllPassCoeffs k = coeffs;
  float s = state;
  for (std::size_t i = 0; i < n; ++i) x[i] = AllPassStep(k, s, x[i]);
  state = s;
}

}  // namespace ambr::dsp
