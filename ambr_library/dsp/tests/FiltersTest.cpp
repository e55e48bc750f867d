/*
 * Checks the four filter kernels Biquad, BandPass, FirstOrder and AllPassForm sample by sample
 * against results that can be worked out exactly or repeated. The first two take separate input
 * and output pointers, the last two work in place, and each keeps its history in state that the
 * caller owns and passes in. That state starts at zero here, since a leftover would change the
 * first outputs.
 */
#include "ambr_library/dsp/Filters.h"

#include <gtest/gtest.h>

#include <vector>

namespace ambr::dsp {
namespace {

std::vector<float> Impulse(std::size_t n) {
  std::vector<float> x(n, 0.0f);
  x[0] = 1.0f;
  return x;
}

TEST(Filters, BiquadWithUnitB0PassesInputUnchanged) {
  const BiquadCoeffs identity = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float state[2] = {};
  const std::vector<float> in = {0.5f, -1.0f, 3.25f, 1e-20f, -7.0f};
  std::vector<float> out(in.size());
  Biquad(identity, state, in.data(), out.data(), in.size());
  EXPECT_EQ(out, in);
}

// Impulse responses worked by hand from each form's difference equations, with coefficients
// that are exact in binary so every step is exact.
TEST(Filters, ImpulseResponsesFollowTheirDifferenceEquations) {
  std::vector<float> x = Impulse(4);
  std::vector<float> y(4);

  float biquadState[2] = {};
  Biquad({0.5f, 0.5f, 0.25f, -0.25f, 0.125f}, biquadState, x.data(), y.data(), 4);
  // y0 = 0.5; s0 = 0.25 + 0.25, s1 = -0.125 + 0.125; y1 = 0.5; s0 = 0.25, s1 = -0.125; ...
  EXPECT_EQ(y, (std::vector<float>{0.5f, 0.5f, 0.25f, 0.0f}));

  float bandState[2] = {};
  BandPass({0.5f, 0.5f, -0.25f}, bandState, x.data(), y.data(), 4);
  // y0 = 0.5; s0 = 0.25, s1 = -0.125 - 0.5; y1 = 0.25; s0 = 0.125 - 0.625, s1 = -0.0625 ...
  EXPECT_EQ(y, (std::vector<float>{0.5f, 0.25f, -0.5f, -0.3125f}));

  float firstState = 0.0f;
  std::vector<float> z = x;
  // By the same steps: y0 = 0.5, s = 0.5 + 0.25; y1 = 0.75, s = 0.375; y2 = 0.375, s = 0.1875.
  FirstOrder({0.5f, 0.5f, 0.5f}, firstState, z.data(), 4);
  EXPECT_EQ(z, (std::vector<float>{0.5f, 0.75f, 0.375f, 0.1875f}));

  float allPassState = 0.0f;
  z = x;
  AllPassForm({-0.5f, 0.5f}, allPassState, z.data(), 4);
  // y0 = -0.5, s = -0.25 + 1; y1 = 0.75, s = 0.375; y2 = 0.375 ...
  EXPECT_EQ(z, (std::vector<float>{-0.5f, 0.75f, 0.375f, 0.1875f}));
}

TEST(Filters, StateCarriesAcrossBlocksAndInPlaceMatchesSeparateBuffers) {
  const BiquadCoeffs k = {0.8027191f, 1.595489f, -1.605438f, -0.6153876f, 0.8027191f};
  std::vector<float> in(32);
  // 7919 leaves 2 modulo 13, so the input runs -6, -4, -2 up to 6, then -5, in whole numbers.
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>((i * 7919) % 13) - 6.0f;

  float whole[2] = {};
  std::vector<float> once(in.size());
  Biquad(k, whole, in.data(), once.data(), in.size());

  float split[2] = {};
  std::vector<float> inPlace = in;
  // The state goes from the first half to the second without a reset. Clearing it, or writing an
  // output before its input is read, would break the exact match.
  Biquad(k, split, inPlace.data(), inPlace.data(), 16);
  Biquad(k, split, inPlace.data() + 16, inPlace.data() + 16, 16);
  EXPECT_EQ(inPlace, once);
  EXPECT_EQ(split[0], whole[0]);
  EXPECT_EQ(split[1], whole[1]);
}

}  // namespace
}  // namespace ambr::dsp
