/*
 * Moves an offset through a byte span, with the fixed-size reads all going through Bytes, which
 * does the bounds check. While the reader is good the offset never exceeds the size, and the
 * subtractions here and in Remaining rely on that.
 */
#include "platform/resources/ByteReader.h"

#include "win/byteorder.h"

namespace platform {

std::span<const BYTE> ByteReader::Bytes(size_t count) {
  if (!ok_ || count > data_.size() - offset_) {
    Fail();
    return {};
  }
  std::span<const BYTE> out = data_.subspan(offset_, count);
  offset_ += count;
  return out;
}

BYTE ByteReader::Byte() {
  std::span<const BYTE> b = Bytes(1);
  return b.empty() ? 0 : b[0];
}

WORD ByteReader::Word() {
  std::span<const BYTE> b = Bytes(2);
  return b.empty() ? 0 : GetLittleEndian<WORD>(b.data());
}

DWORD ByteReader::Dword() {
  std::span<const BYTE> b = Bytes(4);
  return b.empty() ? 0 : GetLittleEndian<DWORD>(b.data());
}

void ByteReader::AlignDword() {
  if (!ok_) return;
  // From offset 5 this moves to 8, or to the end of shorter data, without failing.
  offset_ = AlignUp4(offset_);
  if (offset_ > data_.size()) offset_ = data_.size();
}

std::u16string ByteReader::String() {
  std::u16string text;
  while (ok_) {
    WORD c = Word();
    // Text that runs out before its terminator fails the reader.
    if (!ok_ || c == 0) break;
    text.push_back(static_cast<char16_t>(c));
  }
  return text;
}

ResourceName ByteReader::NameOrOrdinal() {
  if (Remaining() >= 2 && data_[offset_] == 0xFF && data_[offset_ + 1] == 0xFF) {
    offset_ += 2;
    return ResourceName(Word());
  }
  return ResourceName(String());
}

}  // namespace platform
