// One stream's effect: its working parameters, its work area and its sample planes.
#pragma once

#include "ambr_library/AmbrInterfaces.h"
#include "ambr_library/AmbrParameters.h"
#include "ambr_library/dsp/RenderCore.h"
#include "win/ntkernel.h"

namespace ambr {

class AMBRManager;
class AMBRProcessor;

// The processor's link in its manager's list.
struct ProcessorLink : LIST_ENTRY {
  AMBRProcessor* processor;
};

class AMBRProcessor final : public AMBRProcessorBase {
 public:
  static constexpr ULONG kBlockFrames = dsp::kBlockSize;
  // The rate family bound until the host sets the format, so that no block runs unbound.
  static constexpr ULONG kInitialSampleRate = 48000;
  static constexpr std::size_t kMaxChannels = 8;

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

  // Runs the stream's frames in blocks: read(settings, first frame, n) fills the input planes
  // from n frames, write(first frame, n) writes them back from the output planes.
  template <typename Read, typename Write>
  void RunBlocks(ULONG frames, Read read, Write write);
  // Silences the input planes that no channel of the stream feeds.
  void ClearPlanesOutside(const dsp::InputPlane* planes, std::size_t count);
  // From the block's converted interleaved frames into the first `count` of `planes`, and the
  // other planes silenced; and from the output planes back.
  template <std::size_t Channels>
  void Deinterleave(const dsp::InputPlane* planes, std::size_t count, ULONG n);
  template <std::size_t Channels>
  void Interleave(ULONG n);
  template <typename Codec>
  void ProcessPcmAs(BYTE* buffer, ULONG bytes);

  float* inputPlanes_[dsp::kInputPlaneCount];
  float* outputPlanes_[dsp::kOutputPlaneCount];
  AmbrParameters* parameters_ = nullptr;
  dsp::WorkArea* workArea_ = nullptr;
  float signal_[dsp::kInputPlaneCount][kBlockFrames];
  // A block's frames as the stream interleaves them, converted to or from the plane scale.
  float interleaved_[kBlockFrames * kMaxChannels];
  dsp::ScratchPlanes scratch_;
  AMBRManager* manager_;
  USHORT bitsPerSample_ = 16;
  USHORT channels_ = 2;
  ULONG channelMask_ = 0x3;
  ProcessorLink link_;
};

}  // namespace ambr
