// ambr-render: the stand-in for the host audio driver. Loads the effect library, sets the
// effect up from the command line, and runs a sound file (or the demonstration signal) through
// one processor in host-sized buffers.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/ambr-render/DemoSignal.h"
#include "tools/ambr-render/EffectHost.h"
#include "tools/ambr-render/HostBuffer.h"
#include "tools/ambr-render/LevelMeter.h"
#include "tools/ambr-render/Progress.h"
#include "tools/ambr-render/RenderOptions.h"
#include "tools/ambr-render/SoundFileReader.h"
#include "tools/ambr-render/SoundFileWriter.h"

namespace ambr::render {
namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Fail(const std::string& message, int code = kFailed) {
  std::fprintf(stderr, "ambr-render: %s\n", message.c_str());
  return code;
}

std::string LibraryBesideTool() {
  std::error_code error;
  const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(".") : tool.parent_path()) / "ambr4_kern.so";
}

struct Totals {
  LevelMeter in;
  LevelMeter out;
  std::int64_t frames = 0;
  double seconds = 0.0;  // spent in the processor
};

bool Render(SampleSource& source, EffectHost& host, SoundFileWriter& writer, std::size_t bufferFrames, bool quiet,
            Totals& totals, std::string& error) {
  const StreamFormat& format = source.Format();
  const auto channels = static_cast<std::size_t>(format.channels);
  std::vector<std::int32_t> samples(bufferFrames * channels);
  HostBuffer buffer(format, bufferFrames);
  Progress progress(source.Frames(), format.rate, quiet);
  for (;;) {
    const std::size_t frames = source.Read(samples.data(), bufferFrames);
    if (frames == 0) break;
    totals.in.Add(samples.data(), frames * channels);
    const auto start = std::chrono::steady_clock::now();
    buffer.Process(host.Processor(), samples.data(), frames);
    totals.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    totals.out.Add(samples.data(), frames * channels);
    if (!writer.Write(samples.data(), frames, error)) return false;
    totals.frames += static_cast<std::int64_t>(frames);
    progress.Update(totals.frames);
  }
  progress.Finish();
  return true;
}

void PrintSummary(const std::string& from, const std::string& to, const StreamFormat& format,
                  std::size_t bufferFrames, EffectHost& host, const Totals& totals) {
  AMBRManagerBase& manager = host.Manager();
  const double audioSeconds = static_cast<double>(totals.frames) / format.rate;
  std::printf("ambr-render: %s -> %s\n", from.c_str(), to.c_str());
  std::printf("  format   %s, buffers of %zu frames\n", format.Describe().c_str(), bufferFrames);
  std::printf("  effect   %s, mode %d, output layout %s\n", manager.GetEnable() ? "on" : "off",
              static_cast<int>(manager.GetAMBRMode()), OutputLayoutName(manager.GetOutputMode()).c_str());
  std::printf("  frames   %lld (%.2f s)\n", static_cast<long long>(totals.frames), audioSeconds);
  std::printf("  input    peak %6.1f dBFS, RMS %6.1f dBFS\n", totals.in.PeakDecibels(), totals.in.RmsDecibels());
  std::printf("  output   peak %6.1f dBFS, RMS %6.1f dBFS\n", totals.out.PeakDecibels(), totals.out.RmsDecibels());
  if (totals.seconds > 0.0) {
    std::printf("  time     %.1f ms, %.0fx faster than real time\n", totals.seconds * 1000.0,
                audioSeconds / totals.seconds);
  }
}

int Run(const std::vector<std::string>& arguments) {
  std::string error;
  const auto options = ParseRenderOptions(arguments, error);
  if (!options) return Fail(error + " (see --help)", kUsage);
  if (options->help) {
    std::fputs(RenderUsage().c_str(), stdout);
    return 0;
  }

  std::unique_ptr<SampleSource> source;
  if (options->input.empty()) {
    source = std::make_unique<DemoSignal>();
  } else {
    source = SoundFileReader::Open(options->input, error);
    if (!source) return Fail(error);
  }
  const StreamFormat& format = source->Format();

  const auto host = EffectHost::Load(options->library.empty() ? LibraryBesideTool() : options->library, error);
  if (!host) return Fail(error);
  for (const RenderOptions::Setting& setting : options->settings) {
    if (host->SetProperty(setting.id, setting.value) != STATUS_SUCCESS) {
      return Fail("the effect refuses " + setting.option, kUsage);
    }
  }
  if (!host->OpenStream(format, error)) return Fail(options->input + ": " + error);

  const std::string output = options->OutputPath();
  const auto writer = SoundFileWriter::Create(output, format, error);
  if (!writer) return Fail(error);
  const auto bufferFrames =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(format.rate * options->bufferMilliseconds / 1000.0)));
  Totals totals;
  if (!Render(*source, *host, *writer, bufferFrames, options->quiet, totals, error) || !writer->Close(error)) {
    return Fail(error);
  }
  PrintSummary(options->input.empty() ? "demonstration signal" : options->input, output, format, bufferFrames, *host,
               totals);
  return 0;
}

}  // namespace
}  // namespace ambr::render

int main(int argc, char** argv) { return ambr::render::Run(std::vector<std::string>(argv + 1, argv + argc)); }
