// The objects as the host driver sees them. The order of the virtual operations is the
// host's binary interface: slot 0 is the destructor (one slot, freeing on request), and
// nothing is ever deleted through these types.
#pragma once

#include "win/ntkernel.h"

namespace ambr {

// The calls on one stream, each bound to its numbered slot. A method inserted before ProcessFloat
// would receive the host's calls to slot 3.
class AMBRProcessorBase {
 public:
  virtual void Destroy(bool freeMemory) = 0;                                                             // 0
  virtual void Release() = 0;                                                                            // 1
  // Sets the sample layout that both processing calls go by, so it belongs before them.
  virtual NTSTATUS SetFormat(ULONG sampleRate, USHORT bitsPerSample, USHORT channels, ULONG channelMask) = 0;  // 2
  // The length counts frames here but bytes in ProcessPcm: 480 frames of 16-bit stereo are 480
  // here and 1920 there.
  virtual LONG ProcessFloat(const float* input, ULONG frames, float* output) = 0;                      // 3
  virtual LONG ProcessPcm(BYTE* buffer, ULONG bytes) = 0;                                                // 4
  // Keeps slot 5 filled; the processor's version just returns 0.
  virtual LONG Reserved() = 0;                                                                           // 5

 protected:
  // Protected, so that delete through this type doesn't compile, and not virtual, since that would
  // add to the table the host relies on.
  ~AMBRProcessorBase() = default;
};

// Slots 4 to 37 are pairs, the getter on the even slot and its setter on the next. A new setting
// can't be placed beside its relatives without moving the slots after it; it has to follow slot
// 39. The Crispel levels and the filter set have no slots here, only property ids (15, 17 and 13).
class AMBRManagerBase {
 public:
  virtual void Destroy(bool freeMemory) = 0;        // 0
  virtual void Release() = 0;                       // 1
  virtual AMBRProcessorBase* CreateProcessor() = 0;  // 2
  virtual NTSTATUS HandlePropertyIrp(PIRP irp) = 0;  // 3
  virtual BOOLEAN GetEnable() = 0;                  // 4
  virtual NTSTATUS SetEnable(BOOLEAN value) = 0;
  virtual LONG GetAMBRMode() = 0;  // 6
  virtual NTSTATUS SetAMBRMode(LONG mode) = 0;
  virtual BOOLEAN GetVantorEnable() = 0;  // 8
  virtual NTSTATUS SetVantorEnable(BOOLEAN value) = 0;
  virtual float GetVantorLevel() = 0;  // 10
  virtual NTSTATUS SetVantorLevel(float level) = 0;
  virtual BOOLEAN GetCrispelFrontEnable() = 0;  // 12
  virtual NTSTATUS SetCrispelFrontEnable(BOOLEAN value) = 0;
  virtual BOOLEAN GetCrispelCenterEnable() = 0;  // 14
  virtual NTSTATUS SetCrispelCenterEnable(BOOLEAN value) = 0;
  virtual BOOLEAN GetLowvaneFrontEnable() = 0;  // 16
  virtual NTSTATUS SetLowvaneFrontEnable(BOOLEAN value) = 0;
  virtual float GetLowvaneFrontLevel() = 0;  // 18
  virtual NTSTATUS SetLowvaneFrontLevel(float level) = 0;
  virtual LONG GetLowvaneSize() = 0;  // 20
  virtual NTSTATUS SetLowvaneSize(LONG size) = 0;
  virtual float GetSurroundLevel() = 0;  // 22
  virtual NTSTATUS SetSurroundLevel(float level) = 0;
  virtual float GetInputGain() = 0;  // 24
  virtual NTSTATUS SetInputGain(float gain) = 0;
  virtual float GetOutputGain() = 0;  // 26
  virtual NTSTATUS SetOutputGain(float gain) = 0;
  virtual float GetDownmixGain() = 0;  // 28
  virtual NTSTATUS SetDownmixGain(float gain) = 0;
  virtual LONG GetOutputMode() = 0;  // 30
  virtual NTSTATUS SetOutputMode(LONG index) = 0;
  virtual BOOLEAN GetLowvaneSubEnable() = 0;  // 32
  virtual NTSTATUS SetLowvaneSubEnable(BOOLEAN value) = 0;
  virtual LONG GetLowvaneSubSize() = 0;  // 34
  virtual NTSTATUS SetLowvaneSubSize(LONG size) = 0;
  virtual float GetLowvaneSubLevel() = 0;  // 36
  virtual NTSTATUS SetLowvaneSubLevel(float level) = 0;
  virtual NTSTATUS SaveSettings(HANDLE key) = 0;  // 38
  virtual NTSTATUS LoadSettings(HANDLE key) = 0;  // 39

 protected:
  // Not virtual, for the same reason as in AMBRProcessorBase.
  ~AMBRManagerBase() = default;
};

// The exported factory, CreateAMBRManager, as the host looks it up.
using CreateAMBRManagerFunction = AMBRManagerBase* (*)();

}  // namespace ambr
