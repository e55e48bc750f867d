/*
 * Fills the stage records with their defaults, copies one set of records into another with checks,
 * and holds the setters that guard single fields. Setters and copies share the same range checks:
 * a value out of range is dropped and the field keeps what it had. Defaults are mostly stored
 * directly, without a check.
 */
#include "ambr_library/dsp/StageRecords.h"

namespace ambr::dsp {
namespace {

constexpr std::int32_t kMaxSurroundType = 3;

// Stores without a range check, so the caller answers for the values and for count matching both
// arrays.
void SetAll(Level* levels, int count, const float* values) {
  for (int i = 0; i < count; ++i) levels[i].Set(values[i]);
}

void Init(LowvaneStage& stage, std::int32_t size, float level) {
  stage.enable.Set(1);
  stage.size.Set(size);
  // Goes through the setter because maxGain is derived from the level: the default 0.3 gives 0.3 ×
  // 6 + 2 = 3.8.
  SetLevel(stage, level);
  const float fixed[] = {0.5f, 1.0f, 1.0f};
  SetAll(stage.fixed, 3, fixed);
}

void Init(CrispelStage& stage, float level, float lastFixed) {
  stage.enable.Set(1);
  stage.level.Set(level);
  const float fixed[] = {0.5f, 1.0f, lastFixed};
  SetAll(stage.fixed, 3, fixed);
}

void Init(VantorStage& stage, float level) {
  stage.enable.Set(1);
  const float fixed[] = {0.5f, 1.0f, 0.707f};
  SetAll(stage.fixed, 3, fixed);
  stage.level.Set(level);
}

void Init(LimiterStage& stage) {
  stage.enable.Set(1);
  stage.floor.Set(0.75f);
  const float fixed[] = {1.0f, 1.0f};
  SetAll(stage.fixed, 2, fixed);
  stage.disabledGain.Set(1.0f);
}

void Init(SurroundStage& stage) {
  stage.enable.Set(1);
  stage.variant.Set(1);
  stage.level.Set(0.8f);
  stage.centreGain.Set(0.5f);
  stage.type.Set(2);
  stage.headphone.Set(0);
  const float fixed[] = {1.0f, 1.0f, 1.0f};
  SetAll(stage.fixed, 3, fixed);
}

void Init(MonoSynthesis& stage) {
  stage.enable.Set(1);
  stage.enabledGain.Set(0.56f);
  stage.fixed.Set(1.0f);
  stage.disabledGain.Set(1.0f);
}

// The result of the check is ignored: a source value outside 0 to maximum leaves the destination's
// own value in place.
void CopyRanged(SharedValue<std::int32_t>& destination, const SharedValue<std::int32_t>& source,
                std::int32_t maximum) {
  SetRanged(destination, source.Get(), maximum);
}

void Copy(Flag& destination, const Flag& source) { CopyRanged(destination, source, 1); }

void Copy(Level& destination, const Level& source) { SetLevel(destination, source.Get()); }

// Each element is judged by itself, so one bad level does not hold back its neighbours.
void Copy(Level* destination, const Level* source, int count) {
  for (int i = 0; i < count; ++i) Copy(destination[i], source[i]);
}

void Copy(LowvaneStage& destination, const LowvaneStage& source) {
  Copy(destination.enable, source.enable);
  CopyRanged(destination.size, source.size, kMaxLowvaneSize);
  // The stage's setter works out maxGain anew from the accepted level; the source's maxGain is not
  // read. If the level is refused, the destination keeps its old pair.
  SetLevel(destination, source.level.Get());
  Copy(destination.fixed, source.fixed, 3);
}

void Copy(CrispelStage& destination, const CrispelStage& source) {
  Copy(destination.enable, source.enable);
  Copy(destination.level, source.level);
  Copy(destination.fixed, source.fixed, 3);
}

void Copy(VantorStage& destination, const VantorStage& source) {
  Copy(destination.enable, source.enable);
  Copy(destination.fixed, source.fixed, 3);
  Copy(destination.level, source.level);
}

void Copy(LimiterStage& destination, const LimiterStage& source) {
  Copy(destination.enable, source.enable);
  Copy(destination.floor, source.floor);
  Copy(destination.fixed, source.fixed, 2);
  Copy(destination.disabledGain, source.disabledGain);
}

void Copy(SurroundStage& destination, const SurroundStage& source) {
  Copy(destination.enable, source.enable);
  // Copied as a flag, so 0 and 1 pass, whereas type below may run up to 3.
  Copy(destination.variant, source.variant);
  Copy(destination.level, source.level);
  Copy(destination.centreGain, source.centreGain);
  CopyRanged(destination.type, source.type, kMaxSurroundType);
  Copy(destination.headphone, source.headphone);
  Copy(destination.fixed, source.fixed, 3);
}

void Copy(MonoSynthesis& destination, const MonoSynthesis& source) {
  Copy(destination.enable, source.enable);
  Copy(destination.enabledGain, source.enabledGain);
  Copy(destination.fixed, source.fixed);
  Copy(destination.disabledGain, source.disabledGain);
}

}  // namespace

// Sets the settings a new set of records starts from. The front bass stage starts at size 3 and
// the subwoofer's at size 0, both at level 0.3.
void InitStageRecords(StageRecords& records) {
  Init(records.lowvaneSub, 0, 0.3f);
  Init(records.crispelCenter, 0.3f, 0.71f);
  Init(records.vantorCenter, 0.5f);
  FrontGroup& front = records.front;
  front.enable.Set(1);
  const float fixed[] = {0.5f, 1.0f, 0.5f};
  SetAll(front.fixed, 3, fixed);
  Init(front.lowvane, 3, 0.3f);
  Init(front.vantorLeft, 0.4f);
  Init(front.vantorRight, 0.4f);
  Init(front.limiter);
  Init(front.surround);
  Init(front.crispelLeft, 0.3f, 0.71f);
  Init(front.crispelRight, 0.3f, 0.71f);
  Init(records.mono);
}

// Works field by field and reports nothing: after a source with some bad values, the destination
// holds a mix of new fields and its own earlier ones. It must therefore already hold valid
// settings, such as those from InitStageRecords.
void CopyStageRecordsValidated(StageRecords& destination, const StageRecords& source) {
  Copy(destination.lowvaneSub, source.lowvaneSub);
  Copy(destination.crispelCenter, source.crispelCenter);
  Copy(destination.vantorCenter, source.vantorCenter);
  FrontGroup& to = destination.front;
  const FrontGroup& from = source.front;
  Copy(to.enable, from.enable);
  Copy(to.fixed, from.fixed, 3);
  Copy(to.lowvane, from.lowvane);
  Copy(to.vantorLeft, from.vantorLeft);
  Copy(to.vantorRight, from.vantorRight);
  Copy(to.limiter, from.limiter);
  Copy(to.surround, from.surround);
  Copy(to.crispelLeft, from.crispelLeft);
  Copy(to.crispelRight, from.crispelRight);
  Copy(destination.mono, source.mono);
}

bool SetLevel(Level& level, float value) {
  if (!(value >= 0.0f && value <= 1.0f)) return false;  // NaN fails both comparisons
  level.Set(value);
  return true;
}

// The maximum itself is accepted, so a maximum of 1 admits just 0 and 1.
bool SetRanged(SharedValue<std::int32_t>& field, std::int32_t value, std::int32_t maximum) {
  if (value < 0 || value > maximum) return false;
  field.Set(value);
  return true;
}

bool SetEnable(Flag& enable, std::int32_t value) { return SetRanged(enable, value, 1); }

bool SetLevel(LowvaneStage& stage, float level) {
  if (!SetLevel(stage.level, level)) return false;
  stage.maxGain.Set(level * 6.0f + 2.0f);
  return true;
}

bool SetLevel(CrispelStage& stage, float level) { return SetLevel(stage.level, level); }

bool SetLevel(VantorStage& stage, float level) { return SetLevel(stage.level, level); }

bool SetSize(LowvaneStage& stage, std::int32_t size) { return SetRanged(stage.size, size, kMaxLowvaneSize); }

// Both sides get the same value under the same check, so a refusal at the left stops before the
// right and leaves the pair as it was.
bool SetCrispelFrontEnable(FrontGroup& front, std::int32_t value) {
  return SetEnable(front.crispelLeft.enable, value) && SetEnable(front.crispelRight.enable, value);
}

bool SetCrispelFrontLevel(FrontGroup& front, float level) {
  return SetLevel(front.crispelLeft, level) && SetLevel(front.crispelRight, level);
}

// Needs exactly the front pair with the headphone bit, 0x03 | 0x40 = 0x43. A mask with a further
// bit, such as 0x63 with the subwoofer, clears the flag.
void SetOutputMask(SurroundStage& stage, std::uint32_t outputMask) {
  stage.headphone.Set(outputMask == 0x43 ? 1 : 0);
}

}  // namespace ambr::dsp
