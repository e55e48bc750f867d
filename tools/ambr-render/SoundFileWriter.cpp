#include "tools/ambr-render/SoundFileWriter.h"

namespace ambr::render {

std::unique_ptr<SoundFileWriter> SoundFileWriter::Create(const std::string& path, const StreamFormat& format,
                                                         std::string& error) {
  SF_INFO info{};
  info.samplerate = format.rate;
  info.channels = format.channels;
  info.format = format.fileFormat;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  // The speaker positions go with the samples. Formats that cannot record them keep none.
  if (!format.channelMap.empty()) {
    std::vector<int> map = format.channelMap;
    sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int)));
  }
  return std::unique_ptr<SoundFileWriter>(new SoundFileWriter(file, path, format));
}

SoundFileWriter::~SoundFileWriter() {
  if (file_ != nullptr) sf_close(file_);
}

bool SoundFileWriter::Write(const std::int32_t* samples, std::size_t frames, std::string& error) {
  sf_count_t written = 0;
  if (format_.floating) {
    floats_.resize(frames * static_cast<std::size_t>(format_.channels));
    for (std::size_t i = 0; i < floats_.size(); ++i) floats_[i] = static_cast<float>(samples[i] / kFullScale);
    written = sf_writef_float(file_, floats_.data(), static_cast<sf_count_t>(frames));
  } else {
    written = sf_writef_int(file_, samples, static_cast<sf_count_t>(frames));
  }
  if (written == static_cast<sf_count_t>(frames)) return true;
  error = "cannot write " + path_ + ": " + sf_strerror(file_);
  return false;
}

bool SoundFileWriter::Close(std::string& error) {
  const int status = sf_close(file_);
  file_ = nullptr;
  if (status == 0) return true;
  error = "cannot finish " + path_ + ": " + sf_error_number(status);
  return false;
}

}  // namespace ambr::render
