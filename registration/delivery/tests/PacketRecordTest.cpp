// The server's reply records: every number-bearing type converted to host order, SETF and TCMD
// texts, unknown types stepped over, and malformed records ending the reading with the earlier
// records kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registration/delivery/Packet.h"
#include "registration/delivery/PacketRecord.h"

namespace {

// Builds replies from literal records, wraps them in a data frame and walks them with
// ReadNextRecord. Each successful call moves the packet's read position on and hands back a
// pointer to the record, which PacketRecord then reads as host-order numbers or text. Reply has to
// come first, since it finishes the frame and sets the position to 0. A false result means the end
// of the records or a malformed one, and further calls must go on returning false.
void PutBigEndian(std::string& out, DWORD value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A record: type, D (the data's size unless given), code and data.
std::string Record(const std::string& type, const std::string& code, const std::string& data, long length = -1) {
  // D counts the code as well as the data: a SHWA with one number has D = 8. An explicit length
  // lets a test state a D that does not match the bytes.
  std::string record = type;
  PutBigEndian(record, length < 0 ? static_cast<DWORD>(code.size() + data.size()) : static_cast<DWORD>(length));
  return record + code + data;
}

// Successive numbers differ in all four bytes, 0x01020304 and then 0x02030405, so a swapped byte
// order or a shifted index shows up.
std::string Numbers(int count, DWORD first) {
  std::string out;
  for (int i = 0; i < count; ++i) PutBigEndian(out, first + static_cast<DWORD>(i) * 0x01010101u);
  return out;
}

// The reply as it arrives: a data frame with its checksum, sized to its frame, read position 0.
void Reply(Packet& packet, const std::string& records) {
  packet.Begin(Packet::kData);
  packet.Append(reinterpret_cast<const BYTE*>(records.data()), static_cast<LONG>(records.size()));
  // Finish must run before SetReadMode(1), which sets the used length back to 0 and keeps the
  // array; that length then serves as the read position.
  packet.Finish();
  packet.SetReadMode(1);
}

TEST(PacketRecordTest, TypeTableOrderAndNumbers) {
  // A type's place in this array is its expected index, and the array below runs parallel to it. A
  // new record type needs an entry in both, because the loop runs to kRecordTypeCount.
  const char* types[] = {"SETF", "SETP", "HIDF", "SHWA", "SHOF", "ADED", "ADHP", "ADCT", "STCP", "NSCR", "PSCR", "ADJF",
                         "GSNM", "GOTO", "TXTL", "TXTC", "TXTR", "FNTN", "FNTS", "FNTY", "PAGE", "SETB", "TCMD"};
  const int numbers[] = {0, 0, 0, 1, 0, 5, 5, 6, 1, 0, 0, 4, 0, 1, 5, 5, 5, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < kRecordTypeCount; ++i) {
    EXPECT_EQ(GetRecordTypeIndex(reinterpret_cast<const BYTE*>(types[i])), i) << types[i];
    EXPECT_EQ(RecordNumberCount(i), numbers[i]) << types[i];
  }
  // Matching is case-sensitive and takes in all four characters.
  EXPECT_EQ(GetRecordTypeIndex(reinterpret_cast<const BYTE*>("setf")), kRecordUnknown);
  EXPECT_EQ(GetRecordTypeIndex(reinterpret_cast<const BYTE*>("SETX")), kRecordUnknown);
}

TEST(PacketRecordTest, NumberBearingTypesAreConvertedInPlace) {
  // These are the types with a nonzero count in the table test above.
  const std::pair<const char*, int> rows[] = {{"SHWA", 1}, {"ADED", 5}, {"ADHP", 5}, {"ADCT", 6}, {"STCP", 1},
                                              {"ADJF", 4}, {"GOTO", 1}, {"TXTL", 5}, {"TXTC", 5}, {"TXTR", 5}};
  std::string records;
  // The four bytes of "tail" follow the last number, where a conversion that ran one number too
  // far would reverse them.
  for (const auto& [type, count] : rows) records += Record(type, "Ctl1", Numbers(count, 0x01020304u) + "tail");
  Packet packet;
  Reply(packet, records);
  const BYTE* record = nullptr;
  for (const auto& [type, count] : rows) {
    ASSERT_TRUE(ReadNextRecord(&packet, &record)) << type;
    const PacketRecord read(record);
    EXPECT_EQ(read.Type(), FourCharCode(std::string_view(type)));
    // Code, numbers and tail: 12 for SHWA with one number, 32 for ADCT with six.
    EXPECT_EQ(read.DataLength(), static_cast<DWORD>(4 + 4 * count + 4)) << type;
    EXPECT_EQ(read.Code(), FourCharCode(std::string_view("Ctl1")));
    for (int i = 0; i < count; ++i) EXPECT_EQ(read.Number(i), 0x01020304u + static_cast<DWORD>(i) * 0x01010101u) << type;
    // Type, D and code take 12 bytes, so the tail of an ADED record starts at 32.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record) + 12 + 4 * count, 4), "tail") << "content stays as sent";
  }
  // The frame's checksum still follows the last record and must not be taken for another one.
  EXPECT_FALSE(ReadNextRecord(&packet, &record));
}

TEST(PacketRecordTest, TextsAndUnknownTypes) {
  // SETF with non-Latin text, in UTF-16 little-endian with its NUL character.
  std::string text;
  // Text goes low byte first, U+0416 as 16 04, unlike the big-endian lengths and numbers.
  for (char16_t unit : std::u16string(u"\u0416\u4E2D x")) {
    text.push_back(static_cast<char>(unit & 0xFF));
    text.push_back(static_cast<char>(unit >> 8));
  }
  text += std::string("\0\0", 2);
  const std::string records = Record("SETF", "FNAM", text) + Record("XXXX", "????", "skip me") +
                              Record("TCMD", "    ", std::string("SHOW 3\0", 7)) + Record("HIDF", "Btn2", "");
  Packet packet;
  Reply(packet, records);
  const BYTE* record = nullptr;
  ASSERT_TRUE(ReadNextRecord(&packet, &record));
  EXPECT_EQ(PacketRecord(record).Text(), u"\u0416\u4E2D x");
  EXPECT_EQ(PacketRecord(record).Code(), FourCharCode(std::string_view("FNAM")));
  ASSERT_TRUE(ReadNextRecord(&packet, &record));
  // An unknown type is still handed to the caller, who has to skip it; its D of 11 is the code
  // plus "skip me".
  EXPECT_EQ(PacketRecord(record).TypeIndex(), kRecordUnknown);
  EXPECT_EQ(PacketRecord(record).DataLength(), 11u);
  ASSERT_TRUE(ReadNextRecord(&packet, &record)) << "the unknown record is stepped over by its length";
  EXPECT_EQ(PacketRecord(record).ScriptText(), "SHOW 3");
  ASSERT_TRUE(ReadNextRecord(&packet, &record));
  EXPECT_EQ(PacketRecord(record).TypeIndex(), kRecordHIDF);
  EXPECT_FALSE(ReadNextRecord(&packet, &record));
  EXPECT_FALSE(ReadNextRecord(&packet, &record));

  Packet empty;
  Reply(empty, "");
  EXPECT_FALSE(ReadNextRecord(&empty, &record));
}

TEST(PacketRecordTest, MalformedRecordsEndTheReadingKeepingEarlierOnes) {
  // Two sound records come first, the second with a number that can be checked after the bad one
  // has been met.
  const std::string good = Record("NSCR", "    ", "") + Record("SHWA", "Ctl1", Numbers(1, 7));
  struct Row {
    const char* name;
    std::string bad;
  };
  // FFFFFFF8 plus the 8 bytes of type and D is 0 in 32 bits, which would lead back to the same
  // record. ADED needs five numbers and gets four. In the odd-offset row the zero bytes belong to
  // two different UTF-16 units, 0041 and 4200, so neither unit is a NUL.
  const Row rows[] = {
      {"short header", std::string("SHOF\0\0", 6)},
      {"D past the end", Record("SHOF", "Ctl1", "", 40)},
      {"D wraps the position", Record("XXXX", "abcd", "", 0xFFFFFFF8L)},
      {"numbers past the end", Record("ADED", "Ctl1", Numbers(4, 1))},
      {"no code", Record("HIDF", "", "")},
      {"SETF without NUL", Record("SETF", "FNAM", std::string("A\0B\0", 4))},
      {"SETF NUL at an odd offset", Record("SETF", "FNAM", std::string("A\0\0B", 4))},
      {"TCMD without NUL", Record("TCMD", "    ", "QUIT")},
  };
  for (const Row& row : rows) {
    Packet packet;
    // The sound record after the bad one must never be returned: reading does not pick up again
    // further on.
    Reply(packet, good + row.bad + Record("NSCR", "    ", ""));
    const BYTE* record = nullptr;
    ASSERT_TRUE(ReadNextRecord(&packet, &record)) << row.name;
    ASSERT_TRUE(ReadNextRecord(&packet, &record)) << row.name;
    EXPECT_EQ(PacketRecord(record).Number(0), 7u) << row.name;
    EXPECT_FALSE(ReadNextRecord(&packet, &record)) << row.name;
    EXPECT_FALSE(ReadNextRecord(&packet, &record)) << row.name << ": the reading stays ended";
  }
}

}  // namespace
