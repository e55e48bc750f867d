#include "tools/ambr-render/WaveHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ambr::render {
namespace {

std::string Word(std::uint32_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  return bytes;
}

// A 16-byte format chunk with the given block alignment.
std::string FormatChunk(std::uint16_t align) {
  return "fmt " + Word(16, 4) + Word(1, 2) + Word(2, 2) + Word(48000, 4) + Word(48000u * align, 4) + Word(align, 2) +
         Word(16, 2);
}

std::optional<std::uint64_t> Frames(const std::string& text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return DeclaredWaveFrames(bytes);
}

TEST(WaveHeader, TheDataChunkDeclaresTheFrames) {
  const std::string riff = "RIFF" + Word(0, 4) + "WAVE";
  const std::string data = "data" + Word(4000, 4);
  EXPECT_EQ(Frames(riff + FormatChunk(4) + data), 1000u);
  // Other chunks are stepped over, an odd one with its pad byte.
  EXPECT_EQ(Frames(riff + FormatChunk(4) + "LIST" + Word(3, 4) + "abc" + std::string(1, '\0') + data), 1000u);
  EXPECT_EQ(Frames(riff + FormatChunk(6) + "data" + Word(0xFFFFFFFF, 4)), 0xFFFFFFFFu / 6);
}

TEST(WaveHeader, AnythingElseDeclaresNothing) {
  const std::string riff = "RIFF" + Word(0, 4) + "WAVE";
  const std::string data = "data" + Word(4000, 4);
  const std::string cases[] = {
      "",
      "RIFF",
      "RIFX" + Word(0, 4) + "WAVE" + FormatChunk(4) + data,
      "RIFF" + Word(0, 4) + "AVI " + FormatChunk(4) + data,
      riff + data,                                    // no format before the data
      riff + FormatChunk(0) + data,                   // no block alignment
      riff + "fmt " + Word(12, 4) + std::string(12, '\x04') + data,  // a format too short to hold it
      riff + FormatChunk(4).substr(0, 20),            // cut inside the format
      riff + "LIST" + Word(0xFFFFFFF0, 4) + FormatChunk(4) + data,   // a chunk beyond the bytes
      riff + FormatChunk(4) + "dat",
  };
  for (const std::string& bytes : cases) EXPECT_EQ(Frames(bytes), std::nullopt) << bytes.size() << " bytes";
}

}  // namespace
}  // namespace ambr::render
