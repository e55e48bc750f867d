#include "tools/ambr-render/SoundFileReader.h"

#include <vector>

namespace ambr::render {
namespace {

// The sample width the host would declare for a libsndfile subtype; 0 when there is none.
int HostBits(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 32;
    default:
      return 0;
  }
}

// The layout a stream of this many channels has when its file names none.
std::uint32_t DefaultMask(int channels) {
  switch (channels) {
    case 4:
      return 0x33;
    case 6:
    case 8:
      return 0x3F;
    case 7:
      return 0x13F;
    default:
      return 0x3;
  }
}

// The wave-format speaker mask of a libsndfile channel map; 0 when a position has no bit.
std::uint32_t SpeakerMask(const int* channelMap, int channels) {
  std::uint32_t mask = 0;
  for (int c = 0; c < channels; ++c) {
    std::uint32_t bit = 0;
    switch (channelMap[c]) {
      case SF_CHANNEL_MAP_LEFT:
      case SF_CHANNEL_MAP_FRONT_LEFT:
        bit = 0x1;
        break;
      case SF_CHANNEL_MAP_RIGHT:
      case SF_CHANNEL_MAP_FRONT_RIGHT:
        bit = 0x2;
        break;
      case SF_CHANNEL_MAP_CENTER:
      case SF_CHANNEL_MAP_FRONT_CENTER:
        bit = 0x4;
        break;
      case SF_CHANNEL_MAP_LFE:
        bit = 0x8;
        break;
      case SF_CHANNEL_MAP_REAR_LEFT:
        bit = 0x10;
        break;
      case SF_CHANNEL_MAP_REAR_RIGHT:
        bit = 0x20;
        break;
      case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        bit = 0x40;
        break;
      case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        bit = 0x80;
        break;
      case SF_CHANNEL_MAP_REAR_CENTER:
        bit = 0x100;
        break;
      case SF_CHANNEL_MAP_SIDE_LEFT:
        bit = 0x200;
        break;
      case SF_CHANNEL_MAP_SIDE_RIGHT:
        bit = 0x400;
        break;
      default:
        return 0;
    }
    mask |= bit;
  }
  return mask;
}

}  // namespace

std::unique_ptr<SoundFileReader> SoundFileReader::Open(const std::string& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  StreamFormat format;
  format.rate = info.samplerate;
  format.channels = info.channels;
  format.channelMask = 0;
  format.fileFormat = info.format;
  format.bits = HostBits(info.format & SF_FORMAT_SUBMASK);
  format.floating = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
  if (format.bits == 0) {
    error = path + ": unsupported sample format (8-, 16-, 24- or 32-bit PCM, or 32-bit float)";
    sf_close(file);
    return nullptr;
  }
  std::vector<int> map(static_cast<std::size_t>(info.channels));
  if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) == SF_TRUE) {
    format.channelMap = map;
    format.channelMask = SpeakerMask(map.data(), info.channels);
  }
  if (format.channelMask == 0) format.channelMask = DefaultMask(info.channels);
  return std::unique_ptr<SoundFileReader>(new SoundFileReader(file, format, info.frames));
}

SoundFileReader::~SoundFileReader() { sf_close(file_); }

std::size_t SoundFileReader::Read(std::int32_t* samples, std::size_t frames) {
  if (!format_.floating) {
    const sf_count_t read = sf_readf_int(file_, samples, static_cast<sf_count_t>(frames));
    return read > 0 ? static_cast<std::size_t>(read) : 0;
  }
  // Float samples keep their level: 1.0 is the integers' full scale, beyond it they saturate.
  floats_.resize(frames * static_cast<std::size_t>(format_.channels));
  const sf_count_t read = sf_readf_float(file_, floats_.data(), static_cast<sf_count_t>(frames));
  if (read <= 0) return 0;
  const std::size_t count = static_cast<std::size_t>(read) * static_cast<std::size_t>(format_.channels);
  for (std::size_t i = 0; i < count; ++i) samples[i] = FloatToFullScale(floats_[i]);
  return static_cast<std::size_t>(read);
}

}  // namespace ambr::render
