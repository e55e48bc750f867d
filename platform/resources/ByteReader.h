// Little-endian reading of resource data with bounds checks. A read past the end or a bad
// structure makes the reader fail for good; results read after that are zero and callers check
// Ok() once the structure is read. The Put functions below write data in the same form.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/ResourceName.h"
#include "win/types.h"

namespace platform {

class ByteReader {
 public:
  explicit ByteReader(std::span<const BYTE> data, size_t offset = 0) : data_(data), offset_(offset) {
    if (offset > data.size()) Fail();
  }

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Offset() const { return offset_; }
  size_t Remaining() const { return ok_ ? data_.size() - offset_ : 0; }
  std::span<const BYTE> Data() const { return data_; }

  BYTE Byte();
  WORD Word();
  DWORD Dword();
  SHORT Short() { return static_cast<SHORT>(Word()); }
  // The next `count` bytes; empty and failed when fewer remain.
  std::span<const BYTE> Bytes(size_t count);
  bool Skip(size_t count) { return !Bytes(count).empty() || count == 0; }
  // Moves to the next multiple of four from the start of the data (or its end).
  void AlignDword();
  // A UTF-16 text up to its terminator, which is consumed.
  std::u16string String();
  // An ordinal (0xFFFF then the id) or a text; a lone 0 is the empty text.
  ResourceName NameOrOrdinal();

 private:
  std::span<const BYTE> data_;
  size_t offset_;
  bool ok_ = true;
};

// Rounds up to a multiple of four.
constexpr size_t AlignUp4(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }

inline void PutWord(std::vector<BYTE>& out, WORD v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}

inline void PutDword(std::vector<BYTE>& out, DWORD v) {
  PutWord(out, static_cast<WORD>(v));
  PutWord(out, static_cast<WORD>(v >> 16));
}

// The text and its terminator, as String() reads it.
inline void PutText(std::vector<BYTE>& out, std::u16string_view text) {
  for (char16_t c : text) PutWord(out, c);
  PutWord(out, 0);
}

// Zeros up to the next multiple of four.
inline void PadDword(std::vector<BYTE>& out) { out.resize(AlignUp4(out.size()), 0); }

}  // namespace platform
