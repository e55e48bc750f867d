/*
 * Builds and checks framed packets in a byte array that outlives the single packet. To send, Begin
 * writes a header with an empty length, Append adds the payload, and Finish adds the checksum and
 * fills in the length. To receive, the array is sized and filled from outside, the used length is
 * set, and Validate checks the frame. The finished flag tells PayloadLength whether the last two
 * used bytes are a checksum.
 */
#include "registration/delivery/Packet.h"

#include <algorithm>

Packet::Packet(BYTE type) { Begin(type); }

void Packet::Begin(BYTE type) {
  Reset();
  // Reset leaves the sequence number alone, so it runs on from packet to packet.
  if (++sequence_ > kSequenceMax) sequence_ = 1;
  const BYTE header[kHeaderBytes] = {kStartByte, 0, 0, 0, 0, 0, static_cast<BYTE>(sequence_ & 0xFF), type};
  Append(header, kHeaderBytes);
}

void Packet::Append(const BYTE* bytes, LONG count) {
  if (count <= 0 || bytes == nullptr) return;
  const std::size_t end = std::size_t{used_} + static_cast<std::size_t>(count);
  // The array may move when it grows, so the source bytes must not lie inside this packet.
  if (end > bytes_.size()) bytes_.resize(end);
  std::copy(bytes, bytes + count, bytes_.begin() + used_);
  used_ = static_cast<DWORD>(end);
  highest_ = std::max<LONG>(highest_, static_cast<LONG>(end - 1));
}

void Packet::AppendChecksum(WORD value) {
  const BYTE bytes[2] = {static_cast<BYTE>(value >> 8), static_cast<BYTE>(value & 0xFF)};
  Append(bytes, 2);
  finished_ = true;
}

void Packet::PatchLength() {
  if (used_ < kLengthFieldEnd) return;
  const DWORD length = used_ - kHeaderBytes;
  for (int i = 0; i < 4; ++i) bytes_[2 + i] = static_cast<BYTE>(length >> (24 - 8 * i));
}

void Packet::Finish() {
  // The sum is taken before AppendChecksum sets the finished flag, so it covers the whole payload.
  // The length follows because it includes the checksum. Payload "ABC" with sequence 1 and type
  // 'D' sums to 1 + 68 + 65 + 66 + 67 = 267, stored as 01 0B; 13 bytes are then used and the
  // length is 5.
  AppendChecksum(Checksum());
  PatchLength();
}

DWORD Packet::PayloadLength() const {
  if (used_ <= kLengthFieldEnd) return 0;
  const DWORD length = used_ - kLengthFieldEnd;
  if (!finished_) return length;
  // In that 13-byte frame, 13 - 6 - 2 = 5 bytes are summed: sequence number, type and three
  // payload bytes.
  return length >= 2 ? length - 2 : 0;
}

WORD Packet::Checksum() const {
  const DWORD count = PayloadLength();
  unsigned sum = 0;
  for (DWORD i = 0; i < count; ++i) sum += bytes_[kLengthFieldEnd + i];
  return static_cast<WORD>(sum & 0xFFFF);
}

DWORD Packet::ReadBigEndian32(std::size_t offset) const {
  DWORD value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | bytes_[offset + i];
  return value;
}

DWORD Packet::GetLength() const { return used_ < kLengthFieldEnd ? 0 : ReadBigEndian32(2); }

WORD Packet::GetStoredChecksum() const {
  if (used_ < 2) return 0;
  return static_cast<WORD>((bytes_[used_ - 2] << 8) | bytes_[used_ - 1]);
}

bool Packet::ReadHeader(BYTE* out) const {
  if (used_ < kLengthFieldEnd) return false;
  for (std::size_t i = 0; i < kHeaderBytes; ++i) out[i] = i < bytes_.size() ? bytes_[i] : 0;
  return true;
}

bool Packet::Validate(bool requireData) {
  const bool wasFinished = finished_;
  // A received frame already ends in its checksum, so the flag is raised for Checksum to leave
  // those two bytes out, then restored.
  finished_ = true;
  BYTE header[kHeaderBytes];
  const bool valid = used_ >= kHeaderBytes && ReadHeader(header) && header[0] == kStartByte && header[1] == 0 &&
                     (!requireData || header[7] == kData) &&
                     std::size_t{GetLength()} + kHeaderBytes == std::size_t{used_} &&
                     GetStoredChecksum() == Checksum();
  finished_ = wasFinished;
  return valid;
}

void Packet::Reset() {
  // The array keeps its size and old bytes; only the used length says what is valid.
  used_ = 0;
  spare_ = 0;
  highest_ = -1;
  finished_ = false;
}

void Packet::SetSize(std::size_t size) {
  bytes_.resize(size);
  used_ = std::min<DWORD>(used_, static_cast<DWORD>(size));
}

void Packet::SetUsedLength(DWORD used) {
  used_ = std::min<DWORD>(used, static_cast<DWORD>(bytes_.size()));
  // The highest index only rises here, so moving the read position back does not lose how far the
  // data reached.
  highest_ = std::max<LONG>(highest_, static_cast<LONG>(used_) - 1);
}

bool Packet::SetReadMode(BOOL flag) {
  if (flag != 0) used_ = 0;
  return true;
}
