// The twelve input modes (AMBRMode): which input planes each carries and the render core's row.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "ambr_library/dsp/RenderCore.h"

namespace ambr::dsp {

// The modes the render core treats apart from what their row says.
inline constexpr std::int32_t kModeMonoCentre = 0;        // C and LFE: the front pair is synthesised from C
inline constexpr std::int32_t kModeStereo = 1;            // L, R and LFE: the stereo path on stereo outputs
inline constexpr std::int32_t kModeStereoBackCentre = 2;  // BC feeds both surrounds
inline constexpr std::int32_t kModeCentreBackCentre = 5;  // BC feeds both surrounds
inline constexpr std::int32_t kModeSixOne = 7;            // BC is the surround sum
inline constexpr std::int32_t kModeStereoDryLfe = 8;      // as stereo, but the downmix leaves LFE out
inline constexpr std::int32_t kModePhantomCentre = 9;     // C is folded into L and R
inline constexpr std::int32_t kModeLfeSurrounds = 11;     // the spatialised LFE shapes the surrounds

struct InputMode {
  std::uint8_t planes;    // bit 2^p for each InputPlane p carried; the others are silenced
  float g0;               // difference gain
  float g1;               // centre gain
  float g2;               // surround-difference gain
  float g3;               // surround-sum gain
  bool centre;            // the C plane is used rather than a phantom centre
  bool derivedSurrounds;  // the surrounds are made from the difference

  constexpr bool Carries(int plane) const { return (planes >> plane & 1) != 0; }
};

constexpr std::uint8_t Carried(std::initializer_list<InputPlane> planes) {
  std::uint8_t bits = 0;
  for (InputPlane p : planes) bits = static_cast<std::uint8_t>(bits | 1u << p);
  return bits;
}

inline constexpr std::uint8_t kCarriesLrLfe = Carried({kInL, kInR, kInLfe});
inline constexpr std::uint8_t kCarries51 = Carried({kInL, kInR, kInLs, kInRs, kInC, kInLfe});

inline constexpr InputMode kInputModes[kInputModeCount] = {
    {Carried({kInC, kInLfe}), 0.63f, 0.355f, 1.41f, 0.282f, false, true},
    {kCarriesLrLfe, 0.63f, 0.355f, 1.41f, 0.282f, false, true},
    {Carried({kInL, kInR, kInLfe, kInBc}), 0.63f, 0.355f, 0.355f, 1.41f, false, false},
    {Carried({kInL, kInR, kInLs, kInRs, kInLfe}), 0.63f, 0.355f, 2.82f, 0.282f, false, false},
    {Carried({kInL, kInR, kInC, kInLfe}), 0.63f, 0.71f, 1.41f, 0.282f, true, true},
    {Carried({kInL, kInR, kInC, kInLfe, kInBc}), 0.63f, 0.71f, 0.355f, 1.41f, true, false},
    {kCarries51, 0.79f, 0.45f, 3.16f, 0.79f, true, false},
    {Carried({kInL, kInR, kInLs, kInRs, kInC, kInLfe, kInBc}), 0.63f, 0.71f, 2.82f, 0.71f, true, false},
    {kCarriesLrLfe, 0.63f, 0.355f, 1.41f, 0.282f, false, true},
    {kCarries51, 0.63f, 0.251f, 2.82f, 0.282f, false, false},
    {kCarries51, 0.63f, 0.71f, 0.282f, 2.82f, true, false},
    {kCarries51, 0.63f, 0.71f, 2.82f, 0.282f, true, false},
};

}  // namespace ambr::dsp
