// The effect's parameter record: the manager's master copy and each processor's working copy.
// The stage records come first, then the processor's work area and the global settings.
#pragma once

#include <cstdint>
#include <iterator>

#include "ambr_library/dsp/RenderCore.h"
#include "ambr_library/dsp/StageRecords.h"
#include "ambr_library/dsp/WorkArea.h"
#include "win/types.h"

namespace ambr {

// OutputMode index -> channel mask (0x01 L, 0x02 R, 0x04 Ls, 0x08 Rs, 0x10 C, 0x20 Sub,
// 0x40 headphone rendering).
inline constexpr std::uint32_t kOutputModeMasks[] = {0x03, 0x43, 0x23, 0x13, 0x33, 0x0F, 0x2F, 0x1F, 0x3F};
// Also the index reported for a mask outside the table.
inline constexpr LONG kOutputModeCount = static_cast<LONG>(std::size(kOutputModeMasks));

inline constexpr LONG kMaxAMBRMode = dsp::kInputModeCount - 1;
inline constexpr LONG kMaxLowvaneSize = dsp::kMaxLowvaneSize;
inline constexpr LONG kMaxLowvaneSubSize = 4;

struct AmbrParameters {
  dsp::StageRecords stages;
  dsp::WorkArea* workArea = nullptr;  // null in the master
  dsp::Flag Enable;
  dsp::Level InputGain;
  dsp::Level OutputGain;
  dsp::Level DownmixGain;    // of the passive downmix while the effect is off
  dsp::Level SurroundLevel;  // surround signals are multiplied by 1 + SurroundLevel
  dsp::SharedValue<std::int32_t> AMBRMode;
  dsp::SharedValue<std::uint32_t> OutputMode;  // the channel mask
  dsp::SharedValue<std::int32_t> FilterSet;

  // The defaults.
  void Init();

  LONG OutputModeIndex() const;

  // Takes every value of source that is in its range, the global fields included, and keeps
  // this record's own value for the others. The work area stays this record's.
  void CopyValidated(const AmbrParameters& source);

  // The global settings as one block reads them.
  dsp::BlockSettings Snapshot() const;

  // Each setter stores its value and the values derived from it, or returns false and changes
  // nothing when the value is out of range (NaN included).
  bool SetEnable(LONG value);
  bool SetInputGain(float gain);
  bool SetOutputGain(float gain);
  bool SetDownmixGain(float gain);
  bool SetSurroundLevel(float level);
  bool SetAMBRMode(LONG mode);
  bool SetOutputMode(LONG index);
  bool SetFilterSet(LONG set);
  bool SetLowvaneSubEnable(LONG value);
  bool SetLowvaneSubSize(LONG size);
  bool SetLowvaneSubLevel(float level);
  bool SetLowvaneFrontEnable(LONG value);
  bool SetLowvaneSize(LONG size);
  bool SetLowvaneFrontLevel(float level);
  bool SetCrispelFrontEnable(LONG value);
  bool SetCrispelFrontLevel(float level);
  bool SetCrispelCenterEnable(LONG value);
  bool SetCrispelCenterLevel(float level);
  bool SetVantorEnable(LONG value);
  bool SetVantorLevel(float level);
};

}  // namespace ambr
