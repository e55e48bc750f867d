// Sound files handed to the render tool, as whatever bytes the file holds. Opening either refuses
// it with a message or gives a stream of a format the processor takes; reading then fills no
// more than the frames asked for, never more than the stream's own count in all, and ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "tools/ambr-render/SoundFileReader.h"

namespace {

// One file for the whole run, in memory where the host offers it.
const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* shm = "/dev/shm";
    return std::string(::access(shm, W_OK) == 0 ? shm : "/tmp") + "/render-wave-fuzz-" + std::to_string(::getpid()) + ".wav";
  }();
  return path;
}

constexpr std::size_t kChunkFrames = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string& path = ScratchPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  auto reader = ambr::render::SoundFileReader::Open(path, error);
  if (!reader) {
    fuzz::Check(!error.empty(), "a refused file gives no message");
    return 0;
  }
  const auto& format = reader->Format();
  fuzz::Check(format.channels > 0 && format.rate > 0, "an accepted stream has no channels or no rate");
  fuzz::Check(format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32,
              "an accepted stream has a width the host cannot declare");
  // Exactly one chunk's room, so a read past it is caught.
  std::vector<std::int32_t> samples(kChunkFrames * static_cast<std::size_t>(format.channels));
  std::int64_t total = 0;
  for (std::size_t got; (got = reader->Read(samples.data(), kChunkFrames)) > 0;) {
    fuzz::Check(got <= kChunkFrames, "a read gives more frames than were asked for");
    total += static_cast<std::int64_t>(got);
    fuzz::Check(total <= reader->Frames(), "reading goes on past the stream's frame count");
  }
  return 0;
}
