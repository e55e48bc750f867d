// What a RIFF wave file's header declares, read from its first bytes, so that a file which ends
// before its data chunk does can be told apart from a short one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace ambr::render {

// The bytes worth reading for DeclaredWaveFrames: the chunks before the data usually fit.
inline constexpr std::size_t kWaveHeaderBytes = 65536;

// The frames the data chunk declares (its size over the format's block alignment), or nullopt
// when the bytes are not a RIFF wave header or do not reach the data chunk.
std::optional<std::uint64_t> DeclaredWaveFrames(std::span<const std::uint8_t> bytes);

}  // namespace ambr::render
