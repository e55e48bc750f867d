// Writes the rendered stream in the format it came in.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/ambr-render/StreamFormat.h"

namespace ambr::render {

class SoundFileWriter {
 public:
  // Null, with a message in error, when the file cannot be created in this format.
  static std::unique_ptr<SoundFileWriter> Create(const std::string& path, const StreamFormat& format,
                                                 std::string& error);
  ~SoundFileWriter();
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  // False, with a message in error, when not every frame was written.
  bool Write(const std::int32_t* samples, std::size_t frames, std::string& error);
  bool Close(std::string& error);

 private:
  SoundFileWriter(SNDFILE* file, std::string path, const StreamFormat& format)
      : file_(file), path_(std::move(path)), format_(format) {}

  SNDFILE* file_;
  std::string path_;
  StreamFormat format_;
  std::vector<float> floats_;
};

}  // namespace ambr::render
