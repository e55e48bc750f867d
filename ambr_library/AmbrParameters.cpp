/*
 * Fills, checks and copies the parameter record. The setters hand range checks to the dsp helpers
 * or make them here, and CopyValidated sends another record's global values through those same
 * setters, so a copy obeys the same limits as a direct change. Init has to run before the rest,
 * and a processor attaches its work area only after it.
 */
#include "ambr_library/AmbrParameters.h"

#include "ambr_library/dsp/WorkArea.h"

namespace ambr {

void AmbrParameters::Init() {
  dsp::InitStageRecords(stages);
  workArea = nullptr;
  Enable.Set(1);
  InputGain.Set(0.5f);
  OutputGain.Set(1.0f);
  DownmixGain.Set(0.71f);
  SurroundLevel.Set(0.6f);
  AMBRMode.Set(dsp::kDefaultInputMode);
  // Goes through the setter, unlike its neighbours, because the mask must also reach the surround
  // stage, whose record is set up above. Index 0 is mask 0x03, left and right.
  SetOutputMode(0);
  FilterSet.Set(0);
}

// Finds the index by searching the table: mask 0x23 gives 2. A mask outside it gives 9, which
// SetOutputMode refuses.
LONG AmbrParameters::OutputModeIndex() const {
  const std::uint32_t mask = OutputMode.Get();
  for (LONG i = 0; i < kOutputModeCount; ++i)
    if (kOutputModeMasks[i] == mask) return i;
  return kOutputModeCount;
}

void AmbrParameters::CopyValidated(const AmbrParameters& source) {
  dsp::CopyStageRecordsValidated(stages, source.stages);
  SetEnable(source.Enable.Get());
  SetInputGain(source.InputGain.Get());
  SetOutputGain(source.OutputGain.Get());
  SetDownmixGain(source.DownmixGain.Get());
  SetSurroundLevel(source.SurroundLevel.Get());
  SetAMBRMode(source.AMBRMode.Get());
  // If the source's mask isn't in the table, this call changes nothing, and the next line sets the
  // surround stage to the mask this record kept.
  SetOutputMode(source.OutputModeIndex());
  dsp::SetOutputMask(stages.front.surround, OutputMode.Get());  // whichever mask was kept
  SetFilterSet(source.FilterSet.Get());
}

dsp::BlockSettings AmbrParameters::Snapshot() const {
  // The values go in by position, so their order must match the fields of BlockSettings; two
  // swapped levels would still compile.
  return {Enable.Get() != 0, InputGain.Get(),  OutputGain.Get(),
          DownmixGain.Get(),  SurroundLevel.Get(), AMBRMode.Get(), OutputMode.Get()};
}

bool AmbrParameters::SetEnable(LONG value) { return dsp::SetEnable(Enable, value); }
bool AmbrParameters::SetInputGain(float gain) { return dsp::SetLevel(InputGain, gain); }
bool AmbrParameters::SetOutputGain(float gain) { return dsp::SetLevel(OutputGain, gain); }
bool AmbrParameters::SetDownmixGain(float gain) { return dsp::SetLevel(DownmixGain, gain); }
bool AmbrParameters::SetSurroundLevel(float level) { return dsp::SetLevel(SurroundLevel, level); }
bool AmbrParameters::SetAMBRMode(LONG mode) { return dsp::SetRanged(AMBRMode, mode, kMaxAMBRMode); }

// The mask is kept in two places, here and in the surround stage, and both change together once
// the index is known to be in the table.
bool AmbrParameters::SetOutputMode(LONG index) {
  if (index < 0 || index >= kOutputModeCount) return false;
  const std::uint32_t mask = kOutputModeMasks[index];
  dsp::SetOutputMask(stages.front.surround, mask);
  OutputMode.Set(mask);
  return true;
}

// A processor's crossover follows from its next block; the master has no work area.
bool AmbrParameters::SetFilterSet(LONG set) {
  // The check comes first, so a refused set leaves FilterSet as it was.
  if (!dsp::SetFilterSet(workArea, set)) return false;
  FilterSet.Set(set);
  return true;
}

bool AmbrParameters::SetLowvaneSubEnable(LONG value) { return dsp::SetEnable(stages.lowvaneSub.enable, value); }
bool AmbrParameters::SetLowvaneSubSize(LONG size) {
  // The bass stage takes sizes up to 7; the sub channel only the first five.
  return size <= kMaxLowvaneSubSize && dsp::SetSize(stages.lowvaneSub, size);
}
bool AmbrParameters::SetLowvaneSubLevel(float level) { return dsp::SetLevel(stages.lowvaneSub, level); }
bool AmbrParameters::SetLowvaneFrontEnable(LONG value) { return dsp::SetEnable(stages.front.lowvane.enable, value); }
bool AmbrParameters::SetLowvaneSize(LONG size) { return dsp::SetSize(stages.front.lowvane, size); }
bool AmbrParameters::SetLowvaneFrontLevel(float level) { return dsp::SetLevel(stages.front.lowvane, level); }
bool AmbrParameters::SetCrispelFrontEnable(LONG value) { return dsp::SetCrispelFrontEnable(stages.front, value); }
bool AmbrParameters::SetCrispelFrontLevel(float level) { return dsp::SetCrispelFrontLevel(stages.front, level); }
bool AmbrParameters::SetCrispelCenterEnable(LONG value) { return dsp::SetEnable(stages.crispelCenter.enable, value); }
bool AmbrParameters::SetCrispelCenterLevel(float level) { return dsp::SetLevel(stages.crispelCenter, level); }
bool AmbrParameters::SetVantorEnable(LONG value) { return dsp::SetEnable(stages.vantorCenter.enable, value); }
bool AmbrParameters::SetVantorLevel(float level) { return dsp::SetLevel(stages.vantorCenter, level); }

}  // namespace ambr
