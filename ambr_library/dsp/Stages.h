// The effect stages over planes of at most kBlockSize samples. Each reads its record's settings
// once per block, works on the state its record's work pointer leads to, and ends with its
// denormal guard. A record must have its work attached and a rate family bound.
#pragma once

#include <cstddef>

#include "ambr_library/dsp/PlaneOps.h"
#include "ambr_library/dsp/StageRecords.h"
#include "ambr_library/dsp/StageRuns.h"

namespace ambr::dsp {

// Takes the low band out of a and b and writes the adapted bass to bass. detector is 4.0 while
// the front limiter works on the pair, else 0. a, b and bass may be the same plane.
void ProcessLowvane(const LowvaneStage& stage, float detector, float* a, float* b, float* bass,
                    std::size_t n);

// y = high-passed x × 4 × level; the caller adds y to its plane.
void ProcessCrispel(const CrispelStage& stage, const float* x, float* y, std::size_t n);

// y = level × high-passed x; the caller adds y to its plane.
void ProcessVantor(const VantorStage& stage, const float* x, float* y, std::size_t n);

// Widens a pair: the difference is shaped and scaled by the stage level around the centre.
void ProcessSurround(const SurroundStage& stage, float* left, float* right, std::size_t n);

// Enabled: a slow gain that holds the pair below 0.25; disabled: the disabled gain.
void ProcessLimiter(const LimiterStage& stage, float* left, float* right, std::size_t n);

// Makes a stereo pair from one plane through two all-pass chains.
void ProcessMonoSynthesis(const MonoSynthesis& stage, const float* centre, float* left,
                          float* right, std::size_t n);

// Stereo input on stereo outputs: limiter pre-scale, Lowvane, widening, Crispel, Vantor, limiter.
void ProcessFrontChain(const FrontGroup& front, float* left, float* right, std::size_t n);

}  // namespace ambr::dsp
