// The block entry: what a processor runs on every block. It silences the input planes the input
// mode does not carry, applies the input gain, renders the seven input planes into the six
// output planes by the input mode and the output layout (or, with the effect off, a passive
// downmix), applies the output gain and clears the outputs the layout does not use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ambr_library/dsp/PlaneOps.h"
#include "ambr_library/dsp/StageRecords.h"

namespace ambr::dsp {

struct WorkArea;

enum InputPlane : int { kInL, kInR, kInLs, kInRs, kInC, kInLfe, kInBc, kInputPlaneCount };
// Output plane k belongs to bit 2^k of the output mask.
enum OutputPlane : int { kOutL, kOutR, kOutLs, kOutRs, kOutC, kOutSub, kOutputPlaneCount };

inline constexpr std::uint32_t kMaskFront = 0x03;
inline constexpr std::uint32_t kMaskSurrounds = 0x0C;
inline constexpr std::uint32_t kMaskCentre = 0x10;
inline constexpr std::uint32_t kMaskSub = 0x20;
inline constexpr std::uint32_t kMaskHeadphone = 0x40;  // headphone rendering; no plane of its own

inline constexpr int kInputModeCount = 12;
inline constexpr std::int32_t kDefaultInputMode = 6;

// The global settings, read once per block so that a setter cannot change them halfway.
struct BlockSettings {
  bool enable = true;
  float inputGain = 0.5f;
  float outputGain = 1.0f;
  float downmixGain = 0.71f;  // of the passive downmix
  float surroundLevel = 0.6f;  // surround signals are multiplied by 1 + surroundLevel
  std::int32_t mode = kDefaultInputMode;  // 0 to 11; anything else renders as the default
  std::uint32_t outputMask = kMaskFront;
};

// The render core's working planes.
struct ScratchPlanes {
  float sum[kBlockSize];
  float difference[kBlockSize];
  float centre[kBlockSize];
  float surroundSum[kBlockSize];
  float surroundDifference[kBlockSize];
};

using InputPlanes = float* const[kInputPlaneCount];
using OutputPlanes = float* const[kOutputPlaneCount];

inline constexpr int kMissingOutputPlane = 4;

// Runs one block of n <= kBlockSize frames. Every input plane must exist; an output plane may be
// null, or the input plane of the same name (Sub is LFE's). Returns 0, or kMissingOutputPlane
// when a plane that the mask names (L and R always) is null; then nothing is touched.
int RenderBlock(const BlockSettings& settings, const StageRecords& records, WorkArea& work,
                const InputPlanes& in, const OutputPlanes& out, ScratchPlanes& scratch, std::size_t n);

}  // namespace ambr::dsp
