// One stream's effect: its working parameters, its work area and its sample planes.
#pragma once

#include "ambr_library/AmbrInterfaces.h"
#include "ambr_library/AmbrParameters.h"
#include "win/ntkernel.h"

namespace ambr {

class AMBRManager;
class AMBRProcessor;

// The processor's link in its manager's list.
struct ProcessorLink : LIST_ENTRY {
  AMBRProcessor* processor;
};

class AMBRProcessor : public AMBRProcessorBase {
 public:
  static constexpr int kBlockFrames = 16;
  static constexpr int kInputPlanes = 7;   // L, R, Ls, Rs, C, LFE, BC
  static constexpr int kOutputPlanes = 6;  // L, R, Ls, Rs, C, Sub
  static constexpr int kPlaneBuffers = 13;

  // Built in pool memory by the manager; Ready() tells whether its own allocations succeeded.
  explicit AMBRProcessor(AMBRManager* manager);

  void Destroy(bool freeMemory) override;
  void Release() override;
  NTSTATUS SetFormat(ULONG sampleRate, USHORT bitsPerSample, USHORT channels, ULONG channelMask) override;
  LONG ProcessFloat(const float* input, ULONG frames, float* output) override;
  LONG ProcessPcm(BYTE* buffer, ULONG bytes) override;
  LONG Reserved() override;

  bool Ready() const { return parameters_ != nullptr && workArea_ != nullptr; }
  AmbrParameters& Parameters() { return *parameters_; }
  dsp::WorkArea& Work() { return *workArea_; }
  PLIST_ENTRY ListEntry() { return &link_; }
  USHORT BitsPerSample() const { return bitsPerSample_; }
  USHORT Channels() const { return channels_; }
  ULONG ChannelMask() const { return channelMask_; }

 private:
  ~AMBRProcessor();

  float* inputPlanes_[kInputPlanes];
  float* outputPlanes_[kOutputPlanes];
  AmbrParameters* parameters_ = nullptr;
  dsp::WorkArea* workArea_ = nullptr;
  float planes_[kPlaneBuffers][kBlockFrames];
  AMBRManager* manager_;
  USHORT bitsPerSample_ = 16;
  USHORT channels_ = 2;
  ULONG channelMask_ = 0x3;
  ProcessorLink link_;
};

}  // namespace ambr
