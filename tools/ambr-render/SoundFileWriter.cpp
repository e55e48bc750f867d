/*
 * Writes interleaved samples through libsndfile into a hidden temporary file, which is renamed
 * over the target at the end. Create makes the file and opens libsndfile on its descriptor, Write
 * appends frames in call order, and Close, called once after the last Write, ends both and
 * renames. A null file_, a descriptor_ of -1 and an empty temporary_ tell the destructor what is
 * already done, so a writer dropped earlier removes its temporary.
 */
#include "tools/ambr-render/SoundFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ambr::render {
namespace {

// Beside the target, so that the rename stays within one file system.
std::string TemporaryPattern(const std::string& path) {
  const std::filesystem::path target(path);
  // mkstemp needs the six X at the end. "a/out.wav" gives "a/.out.wav.XXXXXX", and a bare
  // "out.wav" stays relative.
  return (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
}

// What a newly created file gets: read and write for all, less the umask.
mode_t NewFileMode() {
  // The umask can be read only by setting it, so it is put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::unique_ptr<SoundFileWriter> SoundFileWriter::Create(const std::string& path, const StreamFormat& format,
                                                         std::string& error) {
  std::string temporary = TemporaryPattern(path);
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // mkstemp creates the file for its owner alone, and the rename would carry that mode to the
  // target. With a umask of 022 this makes it 0644.
  fchmod(descriptor, NewFileMode());
  SF_INFO info{};
  info.samplerate = format.rate;
  info.channels = format.channels;
  info.format = format.fileFormat;
  SNDFILE* file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    close(descriptor);
    unlink(temporary.c_str());
    return nullptr;
  }
  // The speaker positions go with the samples. Formats that cannot record them keep none.
  if (!format.channelMap.empty()) {
    std::vector<int> map = format.channelMap;
    sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int)));
  }
  return std::unique_ptr<SoundFileWriter>(new SoundFileWriter(file, descriptor, std::move(temporary), path, format));
}

SoundFileWriter::~SoundFileWriter() {
  if (file_ != nullptr) sf_close(file_);
  if (descriptor_ >= 0) close(descriptor_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool SoundFileWriter::Write(const std::int32_t* samples, std::size_t frames, std::string& error) {
  sf_count_t written = 0;
  if (format_.floating) {
    floats_.resize(frames * static_cast<std::size_t>(format_.channels));
    // 2^30 becomes 0.5 and the lowest integer exactly -1.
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
  // Both are closed before either result is judged, the handle first because libsndfile may still
  // write through the descriptor.
  const int status = sf_close(file_);
  file_ = nullptr;
  const int closed = close(descriptor_);
  descriptor_ = -1;
  if (status != 0) {
    error = "cannot finish " + path_ + ": " + sf_error_number(status);
    return false;
  }
  // A failed close skips the rename, so a target already there is kept.
  if (closed != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot finish " + path_ + ": " + std::strerror(errno);
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace ambr::render
