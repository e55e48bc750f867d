// Packets byte for byte: framing, checksums, the sequence counter, validation, and the field
// payload both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registration/delivery/Packet.h"
#include "registration/delivery/PacketFields.h"
#include "registration/kit/FieldList.h"
#include "registration/kit/tests/RecordingDisplayer.h"

namespace {

using namespace std::string_literals;

// Compares frames and field payloads with bytes written out by hand, so a change to the wire
// format shows up here. A frame is built by Begin, Append and Finish: 01 00, a four-byte
// big-endian length, sequence, type, payload and a 16-bit checksum. Length and checksum both cover
// sequence, type and payload. Receive skips the building and stores raw bytes, which lets Validate
// meet damaged frames. The field tests write a list into a payload and read it back from the
// finished packet.
std::vector<BYTE> UsedBytes(const Packet& packet) {
  return std::vector<BYTE>(packet.Data(), packet.Data() + packet.UsedLength());
}

std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int value : values) bytes.push_back(static_cast<BYTE>(value));
  return bytes;
}

void AppendText(Packet& packet, const std::string& text) {
  packet.Append(reinterpret_cast<const BYTE*>(text.data()), static_cast<LONG>(text.size()));
}

// A packet holding exactly these bytes as received.
void Receive(Packet& packet, const std::vector<BYTE>& bytes) {
  // Reset removes the header that the constructor wrote. The finished flag is set directly because
  // Finish would add a checksum of its own.
  packet.Reset();
  packet.SetSize(bytes.size());
  packet.Append(bytes.data(), static_cast<LONG>(bytes.size()));
  packet.SetFinished(true);
}

TEST(PacketTest, GoldenFrames) {
  Packet data;
  // The constructor has already begun a frame with sequence 1, so this Begin makes it 2. The
  // checksum is 02 + 44 + 41 + 42 = C9.
  data.Begin(Packet::kData);
  AppendText(data, "AB");
  data.Finish();
  EXPECT_EQ(UsedBytes(data), Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x02, 0x44, 0x41, 0x42, 0x00, 0xC9}));
  EXPECT_EQ(data.PayloadLength(), 4u);
  EXPECT_TRUE(data.Validate(true));

  // Without a second Begin the sequence stays 1, and 01 + 59 gives 5A.
  Packet ack(Packet::kAck);
  ack.Finish();
  EXPECT_EQ(UsedBytes(ack), Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x59, 0x00, 0x5A}));
  Packet nak(Packet::kNak);
  nak.Finish();
  EXPECT_EQ(UsedBytes(nak), Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x4E, 0x00, 0x4F}));
  EXPECT_TRUE(nak.Validate(false));
  EXPECT_FALSE(nak.Validate(true)) << "not a data packet";

  // A checksum past 16 bits wraps.
  Packet big;
  const std::vector<BYTE> ff(300, 0xFF);
  big.Append(ff.data(), 300);
  big.Finish();
  // The sum is 76569, which leaves 11033, or 0x2B19, in 16 bits.
  EXPECT_EQ(big.GetStoredChecksum(), static_cast<WORD>(0x01 + 0x44 + 300 * 0xFF));
  EXPECT_EQ(big.GetLength(), 302u);
  EXPECT_TRUE(big.Validate(true));

  Packet none;
  // A zero or negative count adds nothing, so only the six header bytes, sequence and type remain.
  none.Append(ff.data(), 0);
  none.Append(ff.data(), -3);
  EXPECT_EQ(none.UsedLength(), 8u);
}

TEST(PacketTest, SequenceRunsOneToHundredPerObject) {
  Packet packet;
  EXPECT_EQ(packet.SequenceNumber(), 1);
  // The constructor counts as the first Begin, so 99 more reach 100.
  for (int i = 2; i <= 100; ++i) packet.Begin(Packet::kData);
  EXPECT_EQ(packet.SequenceNumber(), 100);
  EXPECT_EQ(packet.Data()[6], 100);
  packet.Begin(Packet::kData);
  EXPECT_EQ(packet.Data()[6], 1) << "after 100 Begins the number starts again";
  // Begin starts the frame afresh rather than adding to the previous one.
  EXPECT_EQ(packet.UsedLength(), 8u);
  EXPECT_EQ(Packet().SequenceNumber(), 1) << "each packet object counts for itself";
}

TEST(PacketTest, ValidateTable) {
  // 01 00 00 00 00 04 02 44 41 42 00 C9 and its corruptions.
  const std::vector<BYTE> good = Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x02, 0x44, 0x41, 0x42, 0x00, 0xC9});
  struct Row {
    const char* name;
    // The byte to overwrite, or the length to cut to when value is -1.
    std::size_t index;
    int value;  // -1: the frame is cut to `index` bytes
    bool requireData;
    bool valid;
  };
  // Each row makes one change to the sound frame. With payload byte 41 turned into 42 the sum is
  // CA against a stored C9; with length 5 the frame would need 13 bytes and has 12.
  const Row rows[] = {
      {"as built", 0, 0x01, true, true},
      {"start byte", 0, 0x02, false, false},
      {"second start byte", 1, 0x01, false, false},
      {"length too long", 5, 0x05, false, false},
      {"length too short", 5, 0x03, false, false},
      {"length's high byte", 2, 0x01, false, false},
      {"checksum", 11, 0xCA, false, false},
      {"payload byte", 8, 0x42, false, false},
      {"type not data", 7, 0x59, true, false},
      {"cut in the body", 10, -1, false, false},
      {"cut before the type", 7, -1, false, false},
      {"header only", 6, -1, false, false},
  };
  for (const Row& row : rows) {
    std::vector<BYTE> bytes = good;
    if (row.value < 0) {
      bytes.resize(row.index);
    } else {
      bytes[row.index] = static_cast<BYTE>(row.value);
    }
    Packet packet;
    Receive(packet, bytes);
    EXPECT_EQ(packet.Validate(row.requireData), row.valid) << row.name;
    EXPECT_TRUE(packet.Finished()) << row.name;
  }
  // A valid acknowledgement whose type would need a matching checksum.
  Packet ack;
  // 07 + 59 = 60, so the checksum holds and the type alone decides. Sequence 7 shows that Validate
  // does not insist on a particular number.
  Receive(ack, Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x07, 0x59, 0x00, 0x60}));
  EXPECT_TRUE(ack.Validate(false));
  EXPECT_FALSE(ack.Validate(true));
  Packet unfinished;
  unfinished.SetFinished(false);
  EXPECT_FALSE(unfinished.Validate(false));
  EXPECT_FALSE(unfinished.Finished()) << "the flag is only held while validating";
}

TEST(PacketTest, HeaderReadsAndReadMode) {
  Packet packet;
  BYTE header[8] = {};
  // After Reset even the constructor's eight bytes are gone, so there is no header to read.
  packet.Reset();
  EXPECT_FALSE(packet.ReadHeader(header));
  EXPECT_EQ(packet.GetLength(), 0u);
  packet.Begin(Packet::kData);
  AppendText(packet, "xyz");
  packet.Finish();
  ASSERT_TRUE(packet.ReadHeader(header));
  // Sequence, type and three payload bytes.
  EXPECT_EQ(header[5], 5);
  EXPECT_EQ(header[7], 'D');
  // Mode 0 leaves the used length alone, while mode 1 sets it to 0 for reading from the start.
  EXPECT_TRUE(packet.SetReadMode(0));
  EXPECT_EQ(packet.UsedLength(), 13u);
  EXPECT_TRUE(packet.SetReadMode(1));
  EXPECT_EQ(packet.UsedLength(), 0u);
  EXPECT_EQ(packet.Size(), 13u) << "the array keeps its size";
}

FieldList Fields(std::initializer_list<std::pair<const char*, std::u16string>> rows) {
  FieldList list;
  for (const auto& [code, value] : rows) list.SetValue(FourCharCode(std::string_view(code)), value);
  return list;
}

std::string PayloadOf(const Packet& packet) {
  // Meant for packets that are not finished yet; after Finish the two checksum bytes would be
  // included.
  return std::string(packet.Data() + 8, packet.Data() + packet.UsedLength());
}

TEST(PacketFieldsTest, WritesEntriesInOrderWithTheEndEntry) {
  // The explicit length keeps the closing NUL, which belongs to the end entry.
  const std::string end("ZZZZ::\0", 7);
  Packet empty;
  const FieldList none;
  WriteFieldsToPacket(&empty, &none, 0);
  EXPECT_EQ(PayloadOf(empty), end) << "an empty list is the end entry alone";

  // One ordinary code, one starting in lower case, one starting with an underscore, and one with
  // an empty value, which is written all the same.
  const FieldList list = Fields({{"FNAM", u"Zo\u00EB \u6771\u4EAC"}, {"sPri", u"x"}, {"_CAL", u"555"}, {"CITY", u""}});
  // The expected UTF-8 is spelled out byte by byte, so the test does not rely on the conversion it
  // checks.
  const std::string name = "FNAM:Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC";
  struct Row {
    int flags;
    std::string payload;
  };
  const Row rows[] = {
      {0, name + '\0' + "sPri:x\0_CAL:555\0CITY:\0"s + end},
      {kFieldsSkipLowerCase, name + '\0' + "_CAL:555\0CITY:\0"s + end},
      {kFieldsSkipUnderscore, name + '\0' + "sPri:x\0CITY:\0"s + end},
      {kFieldsSkipLowerCase | kFieldsSkipUnderscore, name + '\0' + "CITY:\0"s + end},
  };
  for (const Row& row : rows) {
    Packet packet;
    WriteFieldsToPacket(&packet, &list, row.flags);
    EXPECT_EQ(PayloadOf(packet), row.payload) << row.flags;
  }
  WriteFieldsToPacket(nullptr, &list, 0);
  Packet untouched;
  WriteFieldsToPacket(&untouched, nullptr, 0);
  // A null list writes nothing at all, whereas the empty list above still writes the end entry.
  EXPECT_EQ(untouched.UsedLength(), 8u);
}

TEST(PacketFieldsTest, ReadsBackWhatWasWrittenAndShowsIt) {
  const FieldList list = Fields({{"FNAM", u"Zo\u00EB \u6771\u4EAC"}, {"sPri", u"x"}, {";CMT", u"c"}, {"_CAL", u"5"}});
  Packet packet;
  WriteFieldsToPacket(&packet, &list, 0);
  packet.Finish();

  // The old entry must be gone afterwards: reading replaces the list's contents instead of adding
  // to them.
  FieldList all = Fields({{"OLD_", u"gone"}});
  kittest::RecordingDisplayer shown;
  ReadFieldsFromPacket(&packet, &shown, &all, 0);
  ASSERT_EQ(all.GetCount(), 4);
  EXPECT_EQ(all.GetValue(FourCharCode(std::string_view("FNAM"))), u"Zo\u00EB \u6771\u4EAC");
  // GetAt counts from 1.
  EXPECT_EQ(all.GetAt(4)->GetValue(), u"5");
  EXPECT_EQ(shown.Joined(), u"< FNAM >  Zo\u00EB \u6771\u4EAC\r\n< sPri >  x\r\n< ;CMT >  c\r\n< _CAL >  5\r\n");

  FieldList publicOnly;
  // The flag drops the codes starting with a lower-case letter, a semicolon or an underscore,
  // which leaves FNAM. The displayer may be null.
  ReadFieldsFromPacket(&packet, nullptr, &publicOnly, kFieldsSkipPrivate);
  ASSERT_EQ(publicOnly.GetCount(), 1);
  EXPECT_EQ(publicOnly.GetAt(1)->GetValue(), u"Zo\u00EB \u6771\u4EAC");
}

TEST(PacketFieldsTest, StopsAtThePayloadEnd) {
  // No end entry and a value without its NUL: the value stops before the checksum.
  Packet packet;
  // Nine bytes for the first entry with its NUL and seven for the second without one, so the
  // checksum follows "tw" directly.
  AppendText(packet, std::string("CODE:one\0LAST:tw", 16));
  packet.Finish();
  FieldList list;
  ReadFieldsFromPacket(&packet, nullptr, &list, 0);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(2)->GetValue(), u"tw");

  // Entries after the end entry are not read; a code cut by the checksum is not an entry.
  Packet cut;
  AppendText(cut, std::string("ZZZZ::\0MORE:x\0", 14));
  cut.Finish();
  ReadFieldsFromPacket(&cut, nullptr, &list, 0);
  // The two entries from the first read are cleared even though this packet supplies none.
  EXPECT_EQ(list.GetCount(), 0);
  Packet shortCode;
  // Three characters and the first checksum byte would make up a four-byte code if the payload's
  // end were ignored.
  AppendText(shortCode, "ABC");
  shortCode.Finish();
  ReadFieldsFromPacket(&shortCode, nullptr, &list, 0);
  EXPECT_EQ(list.GetCount(), 0);
  ReadFieldsFromPacket(nullptr, nullptr, &list, 0);
}

}  // namespace
