// One framed packet of the modem registration's exchange: 01 00, the big-endian length L (payload
// + 2), the sequence number, the type, the payload and a big-endian 16-bit checksum over the
// sequence number, type and payload. The array's size and the used length are kept apart: a
// received packet is sized to its frame, and the used length doubles as the record read position.
#pragma once

#include <cstddef>
#include <vector>

#include "win/types.h"

class Packet {
 public:
  static constexpr BYTE kData = 'D';
  static constexpr BYTE kAck = 'Y';
  static constexpr BYTE kNak = 'N';
  static constexpr BYTE kStartByte = 0x01;
  static constexpr DWORD kHeaderBytes = 8;
  static constexpr DWORD kLengthFieldEnd = 6;
  static constexpr WORD kSequenceMax = 100;

  // A new packet already holds its header, with sequence number 1.
  explicit Packet(BYTE type = kData);
  Packet(const Packet&) = delete;
  Packet& operator=(const Packet&) = delete;

  // Starts the packet again with the next sequence number (1 to 100, then 1).
  void Begin(BYTE type);
  // Writes at the used length, growing the array when needed; nothing for count <= 0.
  void Append(const BYTE* bytes, LONG count);
  void AppendChecksum(WORD value);
  // The used length less the header as the length field.
  void PatchLength();
  void Finish();

  // Sequence number, type and payload bytes counted by the checksum.
  DWORD PayloadLength() const;
  WORD Checksum() const;
  // The length field; 0 when it has not been written.
  DWORD GetLength() const;
  WORD GetStoredChecksum() const;
  // The eight header bytes (missing ones as 0); false when fewer than six are used.
  bool ReadHeader(BYTE* out) const;
  // A whole frame whose length and checksum agree (and of type 'D' when asked).
  bool Validate(bool requireData);

  void Reset();
  // The array's size; the used length is cut to it.
  void SetSize(std::size_t size);
  void SetFinished(bool finished) { finished_ = finished; }
  // With a non-zero flag the used length (the record read position) goes back to 0. Returns true.
  bool SetReadMode(BOOL flag);

  BYTE* Data() { return bytes_.data(); }
  const BYTE* Data() const { return bytes_.data(); }
  std::size_t Size() const { return bytes_.size(); }
  DWORD UsedLength() const { return used_; }
  void SetUsedLength(DWORD used);
  bool Finished() const { return finished_; }
  WORD SequenceNumber() const { return sequence_; }
  // The type byte, or 0 before it is written.
  BYTE Type() const { return used_ >= kHeaderBytes ? bytes_[7] : 0; }
  LONG HighestIndex() const { return highest_; }

 private:
  DWORD ReadBigEndian32(std::size_t offset) const;

  std::vector<BYTE> bytes_;
  WORD sequence_ = 0;
  bool finished_ = false;
  DWORD used_ = 0;
  DWORD spare_ = 0;
  LONG highest_ = -1;
};
