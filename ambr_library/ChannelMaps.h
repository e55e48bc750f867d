// Which plane each interleaved channel of a host stream feeds and is written from.
#pragma once

#include <cstddef>

#include "ambr_library/dsp/RenderCore.h"
#include "win/types.h"

namespace ambr {

using dsp::InputPlane;
using dsp::OutputPlane;

// Map A, the host's channel order: L, R, C, LFE, Ls, Rs, BC.
inline constexpr InputPlane kMapA[] = {dsp::kInL, dsp::kInR, dsp::kInC, dsp::kInLfe,
                                       dsp::kInLs, dsp::kInRs, dsp::kInBc};
// Map B, for input mode 0 on the float path: channel 0 feeds C, channel 2 feeds L.
inline constexpr InputPlane kMapB[] = {dsp::kInC, dsp::kInR, dsp::kInL, dsp::kInLfe,
                                       dsp::kInLs, dsp::kInRs, dsp::kInBc};
// Map A on the output planes: output channels 0 to 5; channels 6 and 7 are written silent.
inline constexpr OutputPlane kOutputMap[] = {dsp::kOutL, dsp::kOutR, dsp::kOutC,
                                             dsp::kOutSub, dsp::kOutLs, dsp::kOutRs};
inline constexpr std::size_t kMappedOutputChannels = std::size(kOutputMap);
inline constexpr std::size_t kMappedInputChannels = std::size(kMapA);

// The PCM path's input channels by channel mask, in order: the first `count` of `planes`.
struct PcmInputRoute {
  ULONG mask;
  std::size_t count;
  const InputPlane* planes;
};

inline constexpr InputPlane kQuadPlanes[] = {dsp::kInL, dsp::kInR, dsp::kInLs, dsp::kInRs};

// Also the channel masks a stream may have.
inline constexpr PcmInputRoute kPcmInputRoutes[] = {
    {0x3, 2, kMapA},      // front pair
    {0x33, 4, kQuadPlanes},  // front and back pairs
    {0x3F, 6, kMapA},     // 5.1
    {0x13F, 7, kMapA},    // 5.1 and back centre
    {0x60F, 6, kMapA},    // 5.1 with side surrounds
};

// Null for a mask that no stream may have.
inline const PcmInputRoute* PcmInputRouteFor(ULONG mask) {
  for (const PcmInputRoute& route : kPcmInputRoutes) {
    if (route.mask == mask) return &route;
  }
  return nullptr;
}

}  // namespace ambr
