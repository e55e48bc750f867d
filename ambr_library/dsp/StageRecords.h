// The settings of the effect stages, as they stand inside AmbrParameters (the manager's master
// copy and each processor's working copy), with the operations the setters call.
//
// Setters may rewrite a processor's working copy while its audio thread reads it, so every
// setting is a SharedValue. Work pointers lead to the stage's filter state in the processor's
// WorkArea; they are null in the master copy, set by BindRateFamily on the audio thread, read
// only there, and never copied between records.
#pragma once

#include <cstdint>

#include "ambr_library/dsp/SharedValue.h"

namespace ambr::dsp {

struct LowvaneWork;
struct CrispelWork;
struct VantorWork;
struct LimiterWork;
struct SurroundWork;
struct MonoSynthesisWork;

using Flag = SharedValue<std::int32_t>;  // 0 or 1
using Level = SharedValue<float>;        // 0 to 1

// Bass stage, for the subwoofer and for the front pair.
struct LowvaneStage {
  Flag enable;
  SharedValue<std::int32_t> size;  // 0 to 7: the coefficient row
  Level level;
  Level fixed[3];  // 0.5, 1.0, 1.0: kept and validated, not used in processing
  LowvaneWork* work = nullptr;
  SharedValue<float> maxGain;  // level × 6 + 2
};

// High-frequency lift: front left, front right, centre.
struct CrispelStage {
  Flag enable;
  Level level;     // gain level × 4, applied at processing time
  Level fixed[3];  // 0.5, 1.0, 0.71
  CrispelWork* work = nullptr;
};

// High shelf made by adding a scaled high-pass to the dry signal.
struct VantorStage {
  Flag enable;
  Level fixed[3];  // 0.5, 1.0, 0.707
  Level level;     // the gain
  VantorWork* work = nullptr;
};

struct LimiterStage {
  Flag enable;
  Level floor;                // the gain never drops below 1 - 0.75 × floor
  Level fixed[2];             // 1.0, 1.0
  Level disabledGain;         // 1.0
  LimiterWork* work = nullptr;
};

struct SurroundStage {
  Flag enable;
  Flag variant;  // always 1
  Level level;
  Level centreGain;
  SharedValue<std::int32_t> type;  // 0 to 3; only type 2 is processed
  Flag headphone;                  // set while the output mask is 0x43
  Level fixed[3];                  // 1.0
  SurroundWork* work = nullptr;
};

// The stages of the front chain, in the order they stand in the parameters.
struct FrontGroup {
  Flag enable;
  Level fixed[3];  // 0.5, 1.0, 0.5
  LowvaneStage lowvane;
  VantorStage vantorLeft;
  VantorStage vantorRight;
  LimiterStage limiter;
  SurroundStage surround;
  CrispelStage crispelLeft;
  CrispelStage crispelRight;
};

// Turns one channel into a stereo pair.
struct MonoSynthesis {
  MonoSynthesisWork* work = nullptr;
  Flag enable;
  Level enabledGain;   // 0.56
  Level fixed;         // 1.0
  Level disabledGain;  // 1.0
};

struct StageRecords {
  LowvaneStage lowvaneSub;
  CrispelStage crispelCenter;
  VantorStage vantorCenter;
  FrontGroup front;
  MonoSynthesis mono;
};

// The defaults: every stage on; Lowvane sub size 0 level 0.3, front size 3 level 0.3; Crispel
// levels 0.3; Vantor centre 0.5, front 0.4; surround level 0.8, type 2, speaker rendering.
void InitStageRecords(StageRecords& records);

// Takes each setting of source that is in its range (flags 0 or 1, levels 0 to 1, sizes 0 to
// 7, types 0 to 3) and keeps the destination's own value for the others. Work pointers stay.
void CopyStageRecordsValidated(StageRecords& destination, const StageRecords& source);

inline constexpr std::int32_t kMaxLowvaneSize = 7;

// Setters: false, and nothing changed, for a value out of range (NaN included).
bool SetLevel(Level& level, float value);  // 0 to 1
bool SetRanged(SharedValue<std::int32_t>& field, std::int32_t value, std::int32_t maximum);  // 0 to maximum
bool SetEnable(Flag& enable, std::int32_t value);
bool SetLevel(LowvaneStage& stage, float level);  // also the maximum gain
bool SetLevel(CrispelStage& stage, float level);
bool SetLevel(VantorStage& stage, float level);
// A processor's stage takes the coefficient row of the new size from its next block on.
bool SetSize(LowvaneStage& stage, std::int32_t size);
// The front Crispel pair is set as one.
bool SetCrispelFrontEnable(FrontGroup& front, std::int32_t value);
bool SetCrispelFrontLevel(FrontGroup& front, float level);
// Headphone rendering follows the output layout's channel mask.
void SetOutputMask(SurroundStage& stage, std::uint32_t outputMask);

}  // namespace ambr::dsp
