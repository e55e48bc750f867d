#include "tools/ambr-render/SoundFileReader.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "tools/ambr-render/WaveHeader.h"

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

// Wave-format speaker bits by libsndfile position; 0 for a position that has none. An
// unassigned position (SF_CHANNEL_MAP_INVALID) is a channel outside the mask.
std::optional<std::uint32_t> SpeakerBit(int position) {
  switch (position) {
    case SF_CHANNEL_MAP_INVALID:
      return 0;
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
      return 0x1;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
      return 0x2;
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
      return 0x4;
    case SF_CHANNEL_MAP_LFE:
      return 0x8;
    case SF_CHANNEL_MAP_REAR_LEFT:
      return 0x10;
    case SF_CHANNEL_MAP_REAR_RIGHT:
      return 0x20;
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
      return 0x40;
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
      return 0x80;
    case SF_CHANNEL_MAP_REAR_CENTER:
      return 0x100;
    case SF_CHANNEL_MAP_SIDE_LEFT:
      return 0x200;
    case SF_CHANNEL_MAP_SIDE_RIGHT:
      return 0x400;
    case SF_CHANNEL_MAP_TOP_CENTER:
      return 0x800;
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
      return 0x1000;
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
      return 0x2000;
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
      return 0x4000;
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
      return 0x8000;
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
      return 0x10000;
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
      return 0x20000;
    default:
      return std::nullopt;
  }
}

// The wave-format speaker mask of a libsndfile channel map, every position included, so that the
// effect sees the layout the file declares; nullopt when a position has no speaker bit.
std::optional<std::uint32_t> SpeakerMask(const std::vector<int>& channelMap) {
  std::uint32_t mask = 0;
  for (int position : channelMap) {
    const auto bit = SpeakerBit(position);
    if (!bit) return std::nullopt;
    mask |= *bit;
  }
  return mask;
}

// The frames a wave file's header declares; nullopt for other files or an unreadable header.
std::optional<std::int64_t> HeaderFrames(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(kWaveHeaderBytes);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  const auto frames = DeclaredWaveFrames(bytes);
  if (!frames || *frames > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(*frames);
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
    const auto mask = SpeakerMask(map);
    if (!mask) {
      error = path + ": the effect does not take this layout: a channel has no speaker position it knows";
      sf_close(file);
      return nullptr;
    }
    format.channelMap = map;
    format.channelMask = *mask;
  }
  if (format.channelMask == 0) format.channelMask = DefaultMask(info.channels);
  const std::int64_t declared = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ||
                                        (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX
                                    ? HeaderFrames(path).value_or(info.frames)
                                    : info.frames;
  return std::unique_ptr<SoundFileReader>(new SoundFileReader(file, format, info.frames, declared));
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
