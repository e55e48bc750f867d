// The records of the server's reply packet, read in place from offset 8 up to the checksum: a
// four-letter type, a big-endian data length D and D bytes of data (a four-byte code, then the
// type's big-endian numbers and its content). The reader converts the length and the numbers to
// host order where they lie.
#pragma once

#include <cstddef>
#include <string>

#include "registration/kit/FourCharCode.h"
#include "win/types.h"

class Packet;

// Record types by their index in the table (the table's order is part of the format).
enum PacketRecordType : int {
  kRecordSETF = 0,
  kRecordSETP,
  kRecordHIDF,
  kRecordSHWA,
  kRecordSHOF,
  kRecordADED,
  kRecordADHP,
  kRecordADCT,
  kRecordSTCP,
  kRecordNSCR,
  kRecordPSCR,
  kRecordADJF,
  kRecordGSNM,
  kRecordGOTO,
  kRecordTXTL,
  kRecordTXTC,
  kRecordTXTR,
  kRecordFNTN,
  kRecordFNTS,
  kRecordFNTY,
  kRecordPAGE,
  kRecordSETB,
  kRecordTCMD,
  kRecordTypeCount,
  kRecordUnknown = 9999,
};

// A record as it lies in the reply after FixRecordByteOrder; valid while the packet is.
class PacketRecord {
 public:
  static constexpr std::size_t kHeaderBytes = 8;
  static constexpr std::size_t kCodeBytes = 4;

  explicit PacketRecord(const BYTE* bytes) : bytes_(bytes) {}

  const BYTE* Bytes() const { return bytes_; }
  FourCharCode Type() const;
  int TypeIndex() const;
  // D, in host order.
  DWORD DataLength() const { return HostWord(4); }
  // The field or control code that opens the data.
  FourCharCode Code() const;
  // Number `index` after the code, in host order; the type's count is NumberCount.
  DWORD Number(int index) const { return HostWord(12 + 4 * static_cast<std::size_t>(index)); }
  // SETF: the UTF-16 little-endian text after the code, up to its NUL character.
  std::u16string Text() const;
  // TCMD: the 8-bit text after the code, up to its NUL.
  std::string ScriptText() const;

 private:
  DWORD HostWord(std::size_t offset) const;

  const BYTE* bytes_;
};

// The index of a four-letter type in the table, or kRecordUnknown.
int GetRecordTypeIndex(const BYTE* type);
// How many 32-bit numbers follow the code in a record of the type's index (0 for unknown types).
int RecordNumberCount(int typeIndex);
// Checks the record at `record` against the `available` bytes before the checksum and converts its
// length and numbers to host order. False, converting nothing, when its header, data, numbers or
// (SETF, TCMD) terminated text do not end within the available bytes.
bool FixRecordByteOrder(BYTE* record, std::size_t available);
// The next record from the packet's read position (its used length, at least 8), or false when
// none is left before the checksum. A malformed record ends the reading: the position moves to the
// end so that later calls report no more.
bool ReadNextRecord(Packet* packet, const BYTE** record);
