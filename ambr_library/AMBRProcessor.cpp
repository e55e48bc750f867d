/*
 * Runs one stream's audio through the effect in blocks of at most kBlockFrames frames. Each block
 * is converted into interleaved_, split into the signal_ planes, rendered there in place, then
 * joined and converted back by the reverse route. The float and PCM entry points share RunBlocks
 * and differ in their converters and in how they map input channels to planes. SetFormat chooses
 * the sample layout and refreshes the working parameters from the manager's master record. It and
 * the processing calls use parameters_ and workArea_ unchecked, so Ready() must hold first.
 */
#include "ambr_library/AMBRProcessor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/ChannelMaps.h"
#include "ambr_library/FrameLanes.h"
#include "ambr_library/PoolTags.h"
#include "ambr_library/SampleFormats.h"
#include "ambr_library/dsp/InputModes.h"

namespace ambr {
namespace {

// The mask has to be one of the PCM routes, and the stream needs a channel for each of its bits,
// so a routed channel never lies past the end of a frame. Mask 0x3F has six bits and is refused
// with 4 channels; mask 0x3 passes with 8.
bool AcceptedFormat(USHORT bitsPerSample, USHORT channels, ULONG channelMask) {
  const bool width = bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
  const bool count = channels == 2 || channels == 4 || channels == 6 || channels == 7 || channels == 8;
  return width && count && PcmInputRouteFor(channelMask) != nullptr &&
         std::popcount(channelMask) <= static_cast<int>(channels);
}

}  // namespace

AMBRProcessor::AMBRProcessor(AMBRManager* manager) : manager_(manager) {
  // Processing is in place: each output plane is the input plane of the same name (Sub is LFE's).
  for (int i = 0; i < dsp::kInputPlaneCount; ++i) inputPlanes_[i] = signal_[i];
  // The output planes are rows of signal_, which has kInputPlaneCount of them, so there must not
  // be more output planes than input planes.
  for (int i = 0; i < dsp::kOutputPlaneCount; ++i) outputPlanes_[i] = signal_[i];
  link_.processor = this;
  // A failed allocation leaves its pointer null, which Ready() reports.
  if (void* record = ExAllocatePoolWithTag(NonPagedPool, sizeof(AmbrParameters), kManagerTag)) {
    parameters_ = new (record) AmbrParameters();
    parameters_->Init();
  }
  if (void* work = ExAllocatePoolWithTag(NonPagedPool, sizeof(dsp::WorkArea), kManagerTag)) {
    workArea_ = new (work) dsp::WorkArea();
    // Before the manager links the processor, so that no setter sees the pointers change.
    if (parameters_ != nullptr) {
      parameters_->workArea = workArea_;
      dsp::BindRateFamily(parameters_->stages, *workArea_, dsp::RateFamilyFor(kInitialSampleRate),
                          parameters_->FilterSet.Get());
    }
  }
}

// Unlinking comes first, so that the manager's list no longer leads here when the records are
// freed. Either record may be null after a failed allocation.
AMBRProcessor::~AMBRProcessor() {
  manager_->Unlink(&link_);
  if (workArea_ != nullptr) {
    workArea_->~WorkArea();
    ExFreePoolWithTag(workArea_, kManagerTag);
  }
  if (parameters_ != nullptr) {
    parameters_->~AmbrParameters();
    ExFreePoolWithTag(parameters_, kManagerTag);
  }
}

// The object lives in pool memory, hence the explicit destructor call. With freeMemory false the
// storage stays allocated and is left to the caller.
void AMBRProcessor::Destroy(bool freeMemory) {
  this->~AMBRProcessor();
  if (freeMemory) ExFreePoolWithTag(this, kProcessorTag);
}

void AMBRProcessor::Release() { Destroy(true); }

// A refused format returns before anything is changed, so the stream keeps the one it had.
NTSTATUS AMBRProcessor::SetFormat(ULONG sampleRate, USHORT bitsPerSample, USHORT channels, ULONG channelMask) {
  if (!AcceptedFormat(bitsPerSample, channels, channelMask)) return STATUS_INVALID_PARAMETER;
  {
    // A setter running meanwhile would otherwise be overwritten by the copy or the re-applied
    // stage parameters, and lost for this stream.
    const KernelMutexLock lock = manager_->LockSettings();
    // The copy goes before the bind, which reads the FilterSet just copied; the other way round
    // would bind the old one.
    parameters_->CopyValidated(manager_->Master());
    dsp::BindRateFamily(parameters_->stages, *workArea_, dsp::RateFamilyFor(sampleRate),
                        parameters_->FilterSet.Get());
  }
  bitsPerSample_ = bitsPerSample;
  channels_ = channels;
  channelMask_ = channelMask;
  return STATUS_SUCCESS;
}

template <typename Read, typename Write>
void AMBRProcessor::RunBlocks(ULONG frames, Read read, Write write) {
  // The last block takes the remainder: 2 × kBlockFrames + 10 frames run as two full blocks and
  // one of 10. Zero frames run none.
  ULONG n = 0;
  for (ULONG done = 0; done < frames; done += n) {
    n = std::min(kBlockFrames, frames - done);
    // The block reads its channels by the settings it renders with.
    const dsp::BlockSettings settings = parameters_->Snapshot();
    read(settings, done, n);
    dsp::RenderBlock(settings, parameters_->stages, *workArea_, inputPlanes_, outputPlanes_, scratch_, n);
    write(done, n);
  }
}

// Rendering is in place, so a plane that no channel feeds still holds the previous block's output
// and would be rendered again as input. With kQuadPlanes, for example, C, LFE and BC are cleared.
void AMBRProcessor::ClearPlanesOutside(const InputPlane* planes, std::size_t count) {
  std::uint32_t fed = 0;
  for (std::size_t c = 0; c < count; ++c) fed |= 1u << planes[c];
  for (int p = 0; p < dsp::kInputPlaneCount; ++p) {
    // The whole plane, a fixed size, is cheaper to clear than the block's part of it.
    if ((fed >> p & 1) == 0) std::fill_n(inputPlanes_[p], kBlockFrames, 0.0f);
  }
}

namespace {

// f(channels) with the channel count as a constant, so that the loops over a block's frames
// have a fixed stride.
template <typename F>
void WithChannelCount(std::size_t channels, F f) {
  switch (channels) {
    case 2:
      return f(std::integral_constant<std::size_t, 2>{});
    case 4:
      return f(std::integral_constant<std::size_t, 4>{});
    case 6:
      return f(std::integral_constant<std::size_t, 6>{});
    case 7:
      return f(std::integral_constant<std::size_t, 7>{});
    // SetFormat lets through only 2, 4, 6, 7 and 8 channels, so this case stands for 8.
    default:
      return f(std::integral_constant<std::size_t, AMBRProcessor::kMaxChannels>{});
  }
}

}  // namespace

// Full blocks of the shuffled channel counts go four frames at a time; shorter blocks and other
// counts go channel by channel. Channels from `count` on are dropped.
template <std::size_t Channels>
void AMBRProcessor::Deinterleave(const InputPlane* planes, std::size_t count, ULONG n) {
  ClearPlanesOutside(planes, count);
  if constexpr (FrameLanes<Channels>::kShuffled) {
    if (n == kBlockFrames) {
      for (std::size_t i = 0; i < kBlockFrames; i += 4) {
        dsp::Lanes channels[Channels];
        FrameLanes<Channels>::Split(interleaved_ + i * Channels, channels);
        for (std::size_t c = 0; c < count; ++c) std::memcpy(inputPlanes_[planes[c]] + i, &channels[c], sizeof channels[c]);
      }
      return;
    }
  }
  for (std::size_t c = 0; c < count; ++c) {
    float* plane = inputPlanes_[planes[c]];
    // Channel c of frame i is at i × Channels + c: with 6 channels, channel 3 of frame 2 is sample
    // 15.
    dsp::ForEachSample(n, [&](std::size_t i) { plane[i] = interleaved_[i * Channels + c]; });
  }
}

// Only the stream's own channels: a stereo buffer holds two per frame. Channels past the mapped
// ones are silent, which 0 is in every format.
template <std::size_t Channels>
void AMBRProcessor::Interleave(ULONG n) {
  if constexpr (FrameLanes<Channels>::kShuffled) {
    if (n == kBlockFrames) {
      for (std::size_t i = 0; i < kBlockFrames; i += 4) {
        // Zeroed, so that channels 6 and 7, which the loop below doesn't fill, are joined as
        // silence.
        dsp::Lanes channels[Channels] = {};
        for (std::size_t c = 0; c < std::min(Channels, kMappedOutputChannels); ++c) {
          std::memcpy(&channels[c], outputPlanes_[kOutputMap[c]] + i, sizeof channels[c]);
        }
        FrameLanes<Channels>::Join(channels, interleaved_ + i * Channels);
      }
      return;
    }
  }
  for (std::size_t c = 0; c < Channels; ++c) {
    if (c < kMappedOutputChannels) {
      const float* plane = outputPlanes_[kOutputMap[c]];
      dsp::ForEachSample(n, [&](std::size_t i) { interleaved_[i * Channels + c] = plane[i]; });
    } else {
      // interleaved_ still holds the block's input, so a channel skipped here would pass it on to
      // the host.
      dsp::ForEachSample(n, [&](std::size_t i) { interleaved_[i * Channels + c] = 0.0f; });
    }
  }
}

// Channels are mapped by position and the channel mask plays no part: a 4-channel stream feeds L,
// R, C and LFE here, but L, R, Ls and Rs through ProcessPcm with mask 0x33. Each block is read
// whole before it is written, so input and output may be the same buffer.
LONG AMBRProcessor::ProcessFloat(const float* input, ULONG frames, float* output) {
  const FloatPathFormat format(bitsPerSample_);
  WithChannelCount(channels_, [&](auto channels) {
    // At most seven channels feed planes; the eighth of an 8-channel stream is converted but goes
    // nowhere.
    constexpr std::size_t kInputs = std::min(channels(), kMappedInputChannels);
    RunBlocks(
        frames,
        [&](const dsp::BlockSettings& settings, ULONG done, ULONG n) {
          format.ToPlaneRun(input + std::size_t{done} * channels, interleaved_, n * channels);
          // The mode is the block's own, so a change moves the channels at a block boundary. A
          // stereo stream under kMapB feeds C and R, and L is cleared.
          Deinterleave<channels>(settings.mode == dsp::kModeMonoCentre ? kMapB : kMapA, kInputs, n);
        },
        [&](ULONG done, ULONG n) {
          Interleave<channels>(n);
          format.FromPlaneRun(interleaved_, output + std::size_t{done} * channels, n * channels);
        });
  });
  return 0;
}

template <typename Codec>
void AMBRProcessor::ProcessPcmAs(BYTE* buffer, ULONG bytes) {
  const PcmInputRoute* route = PcmInputRouteFor(channelMask_);
  if (route == nullptr) return;
  WithChannelCount(channels_, [&](auto channels) {
    // Only whole frames are processed. Six channels of 3-byte samples make an 18-byte frame, so
    // 100 bytes hold five frames and the last 10 bytes stay as they were.
    constexpr std::size_t kStride = channels * Codec::kBytes;
    RunBlocks(
        static_cast<ULONG>(bytes / kStride),
        [&](const dsp::BlockSettings&, ULONG done, ULONG n) {
          Codec::ReadRun(buffer + std::size_t{done} * kStride, interleaved_, n * channels);
          Deinterleave<channels>(route->planes, route->count, n);
        },
        [&](ULONG done, ULONG n) {
          Interleave<channels>(n);
          Codec::WriteRun(interleaved_, buffer + std::size_t{done} * kStride, n * channels);
        });
  });
}

// Works in place on the host's buffer; a width without a codec would leave it untouched.
LONG AMBRProcessor::ProcessPcm(BYTE* buffer, ULONG bytes) {
  switch (bitsPerSample_) {
    case 8:
      ProcessPcmAs<Pcm8>(buffer, bytes);
      break;
    case 16:
      ProcessPcmAs<Pcm16>(buffer, bytes);
      break;
    case 24:
      ProcessPcmAs<Pcm24>(buffer, bytes);
      break;
    case 32:
      ProcessPcmAs<Pcm32>(buffer, bytes);
      break;
    default:
      break;
  }
  return 0;
}

LONG AMBRProcessor::Reserved() { return 0; }

}  // namespace ambr
