/*
 * Walks the records of a reply in place, using the packet's used length as the read cursor.
 * ReadNextRecord passes the bytes at the cursor to FixRecordByteOrder, which checks the record and
 * converts its numbers, and then steps over it. PacketRecord is a view on the converted bytes, so
 * its accessors give proper values only after that step. The type table ties both halves together
 * by telling how many numbers follow the code.
 */
#include "registration/delivery/PacketRecord.h"

#include <array>
#include <cstring>

#include "afx/AfxTrace.h"
#include "registration/delivery/Packet.h"

namespace {

struct RecordTypeRow {
  char type[5];
  int numbers;
};

// Row positions are the PacketRecordType values, so a new type must take the same place in both.
constexpr std::array<RecordTypeRow, kRecordTypeCount> kRecordTypeRows = {{
    {"SETF", 0}, {"SETP", 0}, {"HIDF", 0}, {"SHWA", 1}, {"SHOF", 0}, {"ADED", 5}, {"ADHP", 5}, {"ADCT", 6},
    {"STCP", 1}, {"NSCR", 0}, {"PSCR", 0}, {"ADJF", 4}, {"GSNM", 0}, {"GOTO", 1}, {"TXTL", 5}, {"TXTC", 5},
    {"TXTR", 5}, {"FNTN", 0}, {"FNTS", 0}, {"FNTY", 0}, {"PAGE", 0}, {"SETB", 0}, {"TCMD", 0},
}};

DWORD RecordBigEndianAt(const BYTE* bytes) {
  return (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) | DWORD{bytes[3]};
}

// Copies bytewise because a record can start at any offset, where a DWORD access might be
// misaligned.
void StoreRecordHostWord(BYTE* at, DWORD value) { std::memcpy(at, &value, sizeof value); }

// Whether the content after the code holds its terminator: a NUL byte for TCMD, a NUL character
// at an even offset for SETF.
bool RecordTextTerminated(const BYTE* content, std::size_t length, std::size_t unit) {
  // With unit 2 and length 5 the offsets 0 and 2 are tested; the odd last byte cannot hold a
  // character.
  for (std::size_t at = 0; at + unit <= length; at += unit) {
    if (content[at] == 0 && (unit == 1 || content[at + 1] == 0)) return true;
  }
  return false;
}

}  // namespace

int GetRecordTypeIndex(const BYTE* type) {
  for (std::size_t i = 0; i < kRecordTypeRows.size(); ++i) {
    if (std::memcmp(type, kRecordTypeRows[i].type, 4) == 0) return static_cast<int>(i);
  }
  return kRecordUnknown;
}

int RecordNumberCount(int typeIndex) {
  if (typeIndex < 0 || typeIndex >= kRecordTypeCount) return 0;
  return kRecordTypeRows[static_cast<std::size_t>(typeIndex)].numbers;
}

// Must run once per record: a second pass on a little-endian host would read the converted length
// backwards.
bool FixRecordByteOrder(BYTE* record, std::size_t available) {
  if (record == nullptr || available < PacketRecord::kHeaderBytes) return false;
  const std::size_t data = RecordBigEndianAt(record + 4);
  // Subtracting from the available bytes, already known to be at least eight, avoids the overflow
  // that adding to an untested length could cause.
  if (data > available - PacketRecord::kHeaderBytes) return false;
  const int index = GetRecordTypeIndex(record);
  if (index != kRecordUnknown) {
    const std::size_t numbers = static_cast<std::size_t>(RecordNumberCount(index));
    const std::size_t fixed = PacketRecord::kCodeBytes + 4 * numbers;
    // ADED has five numbers, so its fixed part is 4 + 4 * 5 = 24 bytes and a data length of 20 is
    // refused. An unknown type skips these checks and gets only its length converted, enough to
    // step over it.
    if (fixed > data) return false;
    const BYTE* content = record + PacketRecord::kHeaderBytes + fixed;
    if (index == kRecordSETF && !RecordTextTerminated(content, data - fixed, 2)) return false;
    if (index == kRecordTCMD && !RecordTextTerminated(content, data - fixed, 1)) return false;
    for (std::size_t i = 0; i < numbers; ++i) {
      BYTE* at = record + PacketRecord::kHeaderBytes + PacketRecord::kCodeBytes + 4 * i;
      StoreRecordHostWord(at, RecordBigEndianAt(at));
    }
  }
  StoreRecordHostWord(record + 4, static_cast<DWORD>(data));
  return true;
}

bool ReadNextRecord(Packet* packet, const BYTE** record) {
  if (packet == nullptr || record == nullptr) return false;
  const std::size_t end = packet->Size() >= 2 ? packet->Size() - 2 : 0;
  // After a complete read the used length stands at the packet's end, which yields no record, so
  // the cursor has to be set back before the first call.
  std::size_t position = packet->UsedLength();
  if (position >= end) return false;
  if (position < Packet::kHeaderBytes) position = Packet::kHeaderBytes;
  if (position >= end) return false;
  BYTE* at = packet->Data() + position;
  if (!FixRecordByteOrder(at, end - position)) {
    TRACE(u"Malformed server record at %lu; the rest of the reply is ignored\n", static_cast<unsigned long>(position));
    packet->SetUsedLength(static_cast<DWORD>(packet->Size()));
    return false;
  }
  *record = at;
  PacketRecord read(at);
  // A record at 8 with 8 data bytes puts the cursor at 8 + 8 + 8 = 24.
  packet->SetUsedLength(static_cast<DWORD>(position + PacketRecord::kHeaderBytes + read.DataLength()));
  return true;
}

FourCharCode PacketRecord::Type() const {
  return FourCharCode(std::string_view(reinterpret_cast<const char*>(bytes_), 4));
}

int PacketRecord::TypeIndex() const { return GetRecordTypeIndex(bytes_); }

FourCharCode PacketRecord::Code() const {
  return FourCharCode(std::string_view(reinterpret_cast<const char*>(bytes_ + kHeaderBytes), kCodeBytes));
}

DWORD PacketRecord::HostWord(std::size_t offset) const {
  DWORD value = 0;
  std::memcpy(&value, bytes_ + offset, sizeof value);
  return value;
}

std::u16string PacketRecord::Text() const {
  std::u16string text;
  const BYTE* content = bytes_ + kHeaderBytes + kCodeBytes;
  const std::size_t length = DataLength() >= kCodeBytes ? DataLength() - kCodeBytes : 0;
  // Stops at the data's end even without a NUL.
  for (std::size_t at = 0; at + 1 < length; at += 2) {
    const char16_t unit = static_cast<char16_t>(content[at] | (content[at + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::string PacketRecord::ScriptText() const {
  const char* content = reinterpret_cast<const char*>(bytes_ + kHeaderBytes + kCodeBytes);
  const std::size_t length = DataLength() >= kCodeBytes ? DataLength() - kCodeBytes : 0;
  return std::string(content, strnlen(content, length));
}
