// Frames per second of one processor on streams of 10 ms host buffers: above all the stereo path
// on 16-bit stereo PCM and the general path on 5.1 floats at 48 kHz, then the other widths and
// rate families; each measured in the same run as the passive downmix of the same stream (the
// effect switched off), which is the baseline. Each
// stream's cycles per frame are estimated from its rate and the clock the benchmark library
// reports, to set beside the arithmetic a frame needs (about 130 floating-point operations for a
// stereo frame); the reported clock is the nominal one, so the estimate is only as good as it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/AmbrExports.h"
#include "ambr_library/SampleFormats.h"
#include "platform/machine/TestMachine.h"

namespace {

struct Stream {
  const char* name;
  ULONG rate;
  USHORT bits;
  USHORT channels;
  ULONG mask;
  bool floating;
  LONG mode;        // AMBRMode
  LONG outputMode;  // OutputMode index
};

// The two streams the effect is judged by, then the other sample widths and rate families.
constexpr Stream kStreams[] = {
    {"16-bit stereo PCM, stereo path", 48000, 16, 2, 0x3, false, 1, 0},
    {"5.1 float, general path", 48000, 32, 6, 0x3F, true, 6, 8},
    {"8-bit stereo PCM, stereo path", 48000, 8, 2, 0x3, false, 1, 0},
    {"24-bit stereo PCM, stereo path", 48000, 24, 2, 0x3, false, 1, 0},
    {"32-bit stereo PCM, stereo path", 48000, 32, 2, 0x3, false, 1, 0},
    {"16-bit stereo PCM at 44.1 kHz", 44100, 16, 2, 0x3, false, 1, 0},
    {"24-bit 5.1 PCM at 32 kHz, general", 32000, 24, 6, 0x3F, false, 6, 8},
};

// A tone mixture, different on every channel, at about -12 dBFS.
double Sample(std::size_t frame, std::size_t channel, ULONG rate) {
  const double t = static_cast<double>(frame) / rate;
  return 0.15 * std::sin(2 * std::numbers::pi * (80.0 + 90.0 * channel) * t) +
         0.1 * std::sin(2 * std::numbers::pi * (1500.0 + 700.0 * channel) * t);
}

void Process(benchmark::State& state, Stream stream, bool effect) {
  platform::TestMachine machine;
  ambr::AMBRManager* manager = CreateAMBRManager();
  manager->SetEnable(effect ? 1 : 0);
  manager->SetAMBRMode(stream.mode);
  manager->SetOutputMode(stream.outputMode);
  ambr::AMBRProcessorBase* processor = manager->CreateProcessor();
  if (processor->SetFormat(stream.rate, stream.bits, stream.channels, stream.mask) != STATUS_SUCCESS) {
    state.SkipWithError("format refused");
  }
  // 10 ms host buffers.
  const ULONG bufferFrames = stream.rate / 100;
  const std::size_t samples = std::size_t{bufferFrames} * stream.channels;
  const std::size_t width = stream.bits / 8;
  std::vector<float> input(samples);
  std::vector<float> output(samples);
  std::vector<BYTE> pcm(samples * width);
  const double scale = std::ldexp(1.0, stream.bits - 1);
  for (std::size_t i = 0; i < samples; ++i) {
    const double v = Sample(i / stream.channels, i % stream.channels, stream.rate);
    input[i] = static_cast<float>(std::trunc(v * scale));
    const auto value = static_cast<std::int64_t>(v * (scale - 1.0)) + (width == 1 ? 128 : 0);
    ambr::StoreLittleEndian(&pcm[width * i], value, width);
  }
  std::vector<BYTE> buffer = pcm;
  for (auto _ : state) {
    if (stream.floating) {
      processor->ProcessFloat(input.data(), bufferFrames, output.data());
    } else {
      buffer = pcm;  // in place: each round starts from the same buffer
      processor->ProcessPcm(buffer.data(), static_cast<ULONG>(buffer.size()));
    }
    benchmark::ClobberMemory();
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * bufferFrames, benchmark::Counter::kIsRate);
  processor->Release();
  manager->Release();
}

// The console's report, and each run's frames per second kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto counter = run.counters.find("frames_per_second");
      if (counter != run.counters.end()) framesPerSecond_[run.benchmark_name()] = counter->second.value;
    }
  }
  double FramesPerSecond(const std::string& name) const {
    const auto found = framesPerSecond_.find(name);
    return found == framesPerSecond_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> framesPerSecond_;
};

std::string EffectName(const Stream& s) { return std::string("effect: ") + s.name; }
std::string DownmixName(const Stream& s) { return std::string("downmix: ") + s.name; }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const Stream& s : kStreams) {
    benchmark::RegisterBenchmark(DownmixName(s).c_str(), Process, s, false);
    benchmark::RegisterBenchmark(EffectName(s).c_str(), Process, s, true);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double clock = benchmark::CPUInfo::Get().cycles_per_second;
  std::printf("\nframes per second, and against the passive downmix of the same stream (clock %.0f MHz):\n",
              clock / 1e6);
  for (const Stream& s : kStreams) {
    const double effect = reporter.FramesPerSecond(EffectName(s));
    const double downmix = reporter.FramesPerSecond(DownmixName(s));
    if (effect <= 0.0 || downmix <= 0.0) continue;
    std::printf("  %-34s %8.2f M/s   downmix %8.2f M/s   ratio %.3f   (%.0fx real time, about %.0f cycles a frame)\n",
                s.name, effect / 1e6, downmix / 1e6, effect / downmix, effect / s.rate, clock / effect);
  }
  benchmark::Shutdown();
  return 0;
}
