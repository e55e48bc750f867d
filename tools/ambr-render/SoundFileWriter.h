// Writes the rendered stream in the format it came in, to a temporary file beside the target that
// takes the target's name only when it is complete: a failed run leaves an existing file as it was.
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
  // Finishes the file and gives it the target's name.
  bool Close(std::string& error);

 private:
  SoundFileWriter(SNDFILE* file, int descriptor, std::string temporary, std::string path, const StreamFormat& format)
      : file_(file), descriptor_(descriptor), temporary_(std::move(temporary)), path_(std::move(path)), format_(format) {}

  SNDFILE* file_;
  int descriptor_;
  std::string temporary_;  // removed unless Close renames it
  std::string path_;
  StreamFormat format_;
  std::vector<float> floats_;
};

}  // namespace ambr::render
