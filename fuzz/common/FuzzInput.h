// The fuzzer's bytes taken piece by piece: numbers, length-prefixed blocks and UTF-16LE text.
// Every take is bounded by what is left; an exhausted input gives zeros and empty pieces, so a
// target never has to count bytes itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

// UTF-16LE units, a trailing odd byte dropped. Any unit is kept, lone surrogates and NULs
// included.
inline std::u16string Utf16FromBytes(std::span<const std::uint8_t> bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}
  explicit FuzzInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Empty() const { return position_ >= bytes_.size(); }
  std::size_t Remaining() const { return bytes_.size() - position_; }

  std::uint8_t Byte() { return Empty() ? 0 : bytes_[position_++]; }
  // Little-endian; missing bytes count as zero.
  std::uint16_t Word16() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  std::uint32_t Word32() { return Word16() | (static_cast<std::uint32_t>(Word16()) << 16); }
  bool Flag() { return (Byte() & 1) != 0; }
  // One of count choices (count > 0).
  std::size_t Pick(std::size_t count) { return Byte() % count; }

  // Up to count bytes.
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    const std::size_t taken = std::min(count, Remaining());
    const auto piece = bytes_.subspan(position_, taken);
    position_ += taken;
    return piece;
  }
  // A block whose length is the next byte.
  std::span<const std::uint8_t> Block() { return Bytes(Byte()); }
  std::vector<std::uint8_t> BlockCopy() {
    const auto block = Block();
    return {block.begin(), block.end()};
  }
  std::span<const std::uint8_t> Rest() { return Bytes(Remaining()); }

  // Up to units UTF-16LE units.
  std::u16string Text16(std::size_t units) { return Utf16FromBytes(Bytes(2 * units)); }
  // Text whose length in units is the next byte.
  std::u16string Text16Block() { return Text16(Byte()); }
  std::u16string RestText16() { return Utf16FromBytes(Rest()); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace fuzz
