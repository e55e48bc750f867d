/*
 * Walks the chunks of a RIFF wave header to find how many frames its data chunk declares.
 */
#include "tools/ambr-render/WaveHeader.h"

#include <cstring>

#include "win/byteorder.h"

namespace ambr::render {
namespace {

constexpr std::size_t kRiffHeader = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeader = 8;  // id, size
constexpr std::size_t kBlockAlignOffset = 12;  // in the format chunk

bool IdIs(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

std::optional<std::uint64_t> DeclaredWaveFrames(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kRiffHeader || !IdIs(bytes.data(), "RIFF") || !IdIs(bytes.data() + 8, "WAVE")) {
    return std::nullopt;
  }
  std::uint16_t blockAlign = 0;
  std::size_t at = kRiffHeader;
  // The offset never passes the end, because a chunk larger than the bytes left ends the walk; the
  // subtraction cannot wrap.
  while (bytes.size() - at >= kChunkHeader) {
    const std::uint8_t* chunk = bytes.data() + at;
    const auto size = platform::GetLittleEndian<std::uint32_t>(chunk + 4);
    const std::size_t available = bytes.size() - at - kChunkHeader;
    if (IdIs(chunk, "fmt ") && size >= kBlockAlignOffset + 2 && available >= kBlockAlignOffset + 2) {
      blockAlign = platform::GetLittleEndian<std::uint16_t>(chunk + kChunkHeader + kBlockAlignOffset);
    } else if (IdIs(chunk, "data")) {
      if (blockAlign == 0) return std::nullopt;
      // Whole frames only: 4000 bytes at 4 per frame are 1000. The size is taken as declared, not
      // checked against the bytes at hand.
      return size / blockAlign;
    }
    // Chunks are padded to an even length.
    const std::uint64_t next = std::uint64_t{size} + (size & 1);
    // A size of 3 steps 4 on; 64 bits keep 0xFFFFFFFF plus its pad byte from wrapping to 0.
    if (next > available) return std::nullopt;
    at += kChunkHeader + static_cast<std::size_t>(next);
  }
  return std::nullopt;
}

}  // namespace ambr::render
