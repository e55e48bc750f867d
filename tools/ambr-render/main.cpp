// ambr-render: the stand-in for the host audio driver. Loads the effect library, sets the
// effect up from the command line, and runs a sound file (or the demonstration signal) through
// one processor in host-sized buffers.
#include <sys/stat.h>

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

// The exit status: 1 when a file, the library or the stream fails, 2 when the command line is at
// fault, which includes a setting the effect refuses and an output that is the input.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Returns the code so that a caller can report and leave in one return statement.
int Fail(const std::string& message, int code = kFailed) {
  std::fprintf(stderr, "ambr-render: %s\n", message.c_str());
  return code;
}

std::string LibraryBesideTool() {
  std::error_code error;
  // The link leads to the running executable, so the library is found whatever the current folder
  // is. If the link cannot be read, the current folder is tried instead.
  const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(".") : tool.parent_path()) / "ambr4_kern.so";
}

struct Totals {
  LevelMeter in;
  LevelMeter out;
  std::int64_t frames = 0;
  double seconds = 0.0;  // spent in the processor
};

// Streams the source through the processor until a read gives no frames. One array serves all the
// steps: filled by Read, processed in place, then written. False only when a write fails, with the
// writer's message in error.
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
    // Metered here because Process replaces these samples with its output.
    totals.in.Add(samples.data(), frames * channels);
    // Only the processor is timed; reading, metering and writing stay out of the figure.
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

// The same file by device and inode, whatever names lead to it.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  // stat follows symbolic links. An output that does not exist yet fails it, and so counts as a
  // different file.
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

void PrintSummary(const std::string& from, const std::string& to, const StreamFormat& format,
                  std::size_t bufferFrames, EffectHost& host, const Totals& totals, std::int64_t declaredFrames) {
  AMBRManagerBase& manager = host.Manager();
  // Run has refused rates below 1, so this cannot divide by zero. 384000 frames at 48000 Hz are 8
  // s.
  const double audioSeconds = static_cast<double>(totals.frames) / format.rate;
  std::printf("ambr-render: %s -> %s\n", from.c_str(), to.c_str());
  std::printf("  format   %s, buffers of %zu frames\n", format.Describe().c_str(), bufferFrames);
  std::printf("  effect   %s, mode %d, output layout %s\n", manager.GetEnable() ? "on" : "off",
              static_cast<int>(manager.GetAMBRMode()), OutputLayoutName(manager.GetOutputMode()).c_str());
  std::printf("  frames   %lld (%.2f s)", static_cast<long long>(totals.frames), audioSeconds);
  if (totals.frames < declaredFrames) std::printf(" of %lld the header announces", static_cast<long long>(declaredFrames));
  std::printf("\n");
  std::printf("  input    peak %6.1f dBFS, RMS %6.1f dBFS\n", totals.in.PeakDecibels(), totals.in.RmsDecibels());
  std::printf("  output   peak %6.1f dBFS, RMS %6.1f dBFS\n", totals.out.PeakDecibels(), totals.out.RmsDecibels());
  // No frames means no time measured and no speed to work out. 8 s of audio processed in 40 ms
  // print as 200x.
  if (totals.seconds > 0.0) {
    std::printf("  time     %.1f ms, %.0fx faster than real time\n", totals.seconds * 1000.0,
                audioSeconds / totals.seconds);
  }
}

// Takes the steps in an order that leaves the output untouched while something can still be
// refused: options, source, effect and its settings, stream, and only then the writer. Returns the
// process's exit status.
int Run(const std::vector<std::string>& arguments) {
  std::string error;
  const auto options = ParseRenderOptions(arguments, error);
  if (!options) return Fail(error + " (see --help)", kUsage);
  if (options->help) {
    std::fputs(RenderUsage().c_str(), stdout);
    return 0;
  }

  const std::string output = options->OutputPath();
  // Checked before anything is opened: renaming the finished file over the input would replace it.
  if (!options->input.empty() && SameFile(options->input, output)) {
    return Fail(output + " is the input file; choose another output", kUsage);
  }

  std::unique_ptr<SampleSource> source;
  if (options->input.empty()) {
    source = std::make_unique<DemoSignal>();
  } else {
    source = SoundFileReader::Open(options->input, error);
    if (!source) return Fail(error);
  }
  const StreamFormat& format = source->Format();
  if (format.rate < 1 || format.rate > kMaxSampleRate) {
    return Fail(options->input + ": a sample rate of " + std::to_string(format.rate) +
                " Hz is beyond what any host runs (1 to " + std::to_string(kMaxSampleRate) + " Hz)");
  }

  const auto host = EffectHost::Load(options->library.empty() ? LibraryBesideTool() : options->library, error);
  if (!host) return Fail(error);
  // Settings go in before the stream opens; the first one refused ends the run.
  for (const RenderOptions::Setting& setting : options->settings) {
    if (host->SetProperty(setting.id, setting.value) != STATUS_SUCCESS) {
      return Fail("the effect refuses " + setting.option, kUsage);
    }
  }
  if (!host->OpenStream(format, error)) return Fail(options->input + ": " + error);

  const auto writer = SoundFileWriter::Create(output, format, error);
  if (!writer) return Fail(error);
  const std::size_t bufferFrames = HostBufferFrames(format.rate, options->bufferMilliseconds);
  Totals totals;
  // Close runs only after a complete Render. If either fails, the writer's destructor removes the
  // temporary file.
  if (!Render(*source, *host, *writer, bufferFrames, options->quiet, totals, error) || !writer->Close(error)) {
    return Fail(error);
  }
  PrintSummary(options->input.empty() ? "demonstration signal" : options->input, output, format, bufferFrames, *host,
               totals, source->DeclaredFrames());
  // A source that ends early is still rendered, renamed into place and summarised; the exit status
  // tells a calling script that it was short.
  if (totals.frames < source->DeclaredFrames()) {
    return Fail(options->input + " ends after " + std::to_string(totals.frames) + " of the " +
                std::to_string(source->DeclaredFrames()) + " frames its header announces");
  }
  return 0;
}

}  // namespace
}  // namespace ambr::render

// argv[0], the tool's own name, is left out.
int main(int argc, char** argv) { return ambr::render::Run(std::vector<std::string>(argv + 1, argv + argc)); }
