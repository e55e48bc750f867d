#include "ambr_library/AMBRProcessor.h"

#include <algorithm>
#include <bit>
#include <new>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/ChannelMaps.h"
#include "ambr_library/PoolTags.h"
#include "ambr_library/SampleFormats.h"
#include "ambr_library/dsp/InputModes.h"

namespace ambr {
namespace {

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
  for (int i = 0; i < dsp::kOutputPlaneCount; ++i) outputPlanes_[i] = signal_[i];
  link_.processor = this;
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

void AMBRProcessor::Destroy(bool freeMemory) {
  this->~AMBRProcessor();
  if (freeMemory) ExFreePoolWithTag(this, kProcessorTag);
}

void AMBRProcessor::Release() { Destroy(true); }

NTSTATUS AMBRProcessor::SetFormat(ULONG sampleRate, USHORT bitsPerSample, USHORT channels, ULONG channelMask) {
  if (!AcceptedFormat(bitsPerSample, channels, channelMask)) return STATUS_INVALID_PARAMETER;
  {
    // A setter running meanwhile would otherwise be overwritten by the copy or the re-applied
    // stage parameters, and lost for this stream.
    const KernelMutexLock lock = manager_->LockSettings();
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

void AMBRProcessor::ClearPlanesOutside(const InputPlane* planes, std::size_t count, ULONG n) {
  std::uint32_t fed = 0;
  for (std::size_t c = 0; c < count; ++c) fed |= 1u << planes[c];
  for (int p = 0; p < dsp::kInputPlaneCount; ++p) {
    if ((fed >> p & 1) == 0) std::fill_n(inputPlanes_[p], n, 0.0f);
  }
}

LONG AMBRProcessor::ProcessFloat(const float* input, ULONG frames, float* output) {
  const FloatPathFormat format(bitsPerSample_);
  const std::size_t channels = channels_;
  const std::size_t inputs = std::min(channels, kMappedInputChannels);
  RunBlocks(
      frames,
      [&](const dsp::BlockSettings& settings, ULONG done, ULONG n) {
        const InputPlane* map = settings.mode == dsp::kModeMonoCentre ? kMapB : kMapA;
        ClearPlanesOutside(map, inputs, n);
        const float* samples = input + std::size_t{done} * channels;
        for (std::size_t c = 0; c < inputs; ++c) {
          float* plane = inputPlanes_[map[c]];
          for (ULONG i = 0; i < n; ++i) plane[i] = format.ToPlane(samples[i * channels + c]);
        }
      },
      // Only the stream's own channels: a stereo buffer holds two per frame.
      [&](ULONG done, ULONG n) {
        float* samples = output + std::size_t{done} * channels;
        for (std::size_t c = 0; c < channels; ++c) {
          if (c < kMappedOutputChannels) {
            const float* plane = outputPlanes_[kOutputMap[c]];
            for (ULONG i = 0; i < n; ++i) samples[i * channels + c] = format.FromPlane(plane[i]);
          } else {
            for (ULONG i = 0; i < n; ++i) samples[i * channels + c] = 0.0f;
          }
        }
      });
  return 0;
}

template <typename Codec>
void AMBRProcessor::ProcessPcmAs(BYTE* buffer, ULONG bytes) {
  const PcmInputRoute* route = PcmInputRouteFor(channelMask_);
  if (route == nullptr) return;
  const std::size_t channels = channels_;
  const std::size_t stride = channels * Codec::kBytes;
  RunBlocks(
      static_cast<ULONG>(bytes / stride),
      [&](const dsp::BlockSettings&, ULONG done, ULONG n) {
        ClearPlanesOutside(route->planes, route->count, n);
        const BYTE* samples = buffer + std::size_t{done} * stride;
        for (std::size_t c = 0; c < route->count; ++c) {
          float* plane = inputPlanes_[route->planes[c]];
          for (ULONG i = 0; i < n; ++i) plane[i] = Codec::Read(samples + i * stride + c * Codec::kBytes);
        }
      },
      [&](ULONG done, ULONG n) {
        BYTE* samples = buffer + std::size_t{done} * stride;
        for (std::size_t c = 0; c < channels; ++c) {
          BYTE* sample = samples + c * Codec::kBytes;
          if (c < kMappedOutputChannels) {
            const float* plane = outputPlanes_[kOutputMap[c]];
            for (ULONG i = 0; i < n; ++i) Codec::Write(sample + i * stride, plane[i]);
          } else {
            for (ULONG i = 0; i < n; ++i) Codec::WriteSilence(sample + i * stride);
          }
        }
      });
}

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
