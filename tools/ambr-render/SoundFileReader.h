// Reads a sound file through libsndfile, refusing what the processor cannot take.
#pragma once

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/ambr-render/StreamFormat.h"

namespace ambr::render {

class SoundFileReader : public SampleSource {
 public:
  // Null, with a message in error, for a file that cannot be read or has an unsupported format.
  static std::unique_ptr<SoundFileReader> Open(const std::string& path, std::string& error);
  ~SoundFileReader() override;
  SoundFileReader(const SoundFileReader&) = delete;
  SoundFileReader& operator=(const SoundFileReader&) = delete;

  const StreamFormat& Format() const override { return format_; }
  std::int64_t Frames() const override { return frames_; }
  std::int64_t DeclaredFrames() const override { return declaredFrames_; }
  std::size_t Read(std::int32_t* samples, std::size_t frames) override;

 private:
  SoundFileReader(SNDFILE* file, const StreamFormat& format, std::int64_t frames, std::int64_t declaredFrames)
      : file_(file), format_(format), frames_(frames), declaredFrames_(declaredFrames) {}

  SNDFILE* file_;
  StreamFormat format_;
  std::int64_t frames_;
  std::int64_t declaredFrames_;
  std::vector<float> floats_;
};

}  // namespace ambr::render
