// The line functions' records, read and written byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/tapi/TapiRecords.h"
#include "win/byteorder.h"

namespace {

using platform::CallParameters;
using platform::GetLittleEndian;
using platform::PutLittleEndian;
using platform::ReadCallParams;
using platform::RecordWriter;

// The call parameters the line manager makes: 1136 bytes, data modem at 2400 to 9600 bit/s.
std::vector<BYTE> GoodParams() {
  // The zero fill leaves every variable part with size 0 and offset 0, so a case only has to set
  // the one pair it tests.
  std::vector<BYTE> record(1136, 0);
  PutLittleEndian<DWORD>(&record[offsetof(LINECALLPARAMS, dwTotalSize)], 1136);
  PutLittleEndian<DWORD>(&record[offsetof(LINECALLPARAMS, dwBearerMode)], LINEBEARERMODE_VOICE);
  PutLittleEndian<DWORD>(&record[offsetof(LINECALLPARAMS, dwMinRate)], 2400);
  PutLittleEndian<DWORD>(&record[offsetof(LINECALLPARAMS, dwMaxRate)], 9600);
  PutLittleEndian<DWORD>(&record[offsetof(LINECALLPARAMS, dwMediaMode)], LINEMEDIAMODE_DATAMODEM);
  PutLittleEndian<DWORD>(&record[offsetof(LINECALLPARAMS, dwAddressMode)], 0);
  return record;
}

TEST(CallParams, TheLayoutIsTheOneOfVersionOnePointFour) {
  // The tests find fields by offsetof and by plain byte offsets such as 4, 8, 16 and 24, so a
  // change in packing or field width shows up here first.
  EXPECT_EQ(sizeof(LINECALLPARAMS), platform::kCallParamsFixedSize);
  // Twelve DWORDs come before it: eight single fields and the four of the dial parameters.
  EXPECT_EQ(offsetof(LINECALLPARAMS, dwOrigAddressSize), 48u);
  EXPECT_EQ(sizeof(LINEDEVCAPS), 240u);
  EXPECT_EQ(offsetof(LINEDEVCAPS, dwLineNameOffset), 36u);
  // Six DWORDs. The writer test below counts on this size, as its string begins at byte 24.
  EXPECT_EQ(sizeof(VARSTRING), 24u);
  EXPECT_EQ(sizeof(LINECALLSTATUS), 36u);
  EXPECT_EQ(sizeof(LINETRANSLATEOUTPUT), 40u);
}

TEST(CallParams, ReadOrRefused) {
  // Each case spoils one thing in an otherwise good record, so the expected error can only come
  // from that change. A result of 0 means the record must still be accepted.
  struct Case {
    const char* what;
    void (*spoil)(std::vector<BYTE>&);
    LONG result;
  } cases[] = {
      {"as made", [](std::vector<BYTE>&) {}, 0},
      {"address mode id", [](std::vector<BYTE>& r) { PutLittleEndian<DWORD>(&r[24], LINEADDRESSMODE_ADDRESSID); }, 0},
      {"a comment inside", [](std::vector<BYTE>& r) {
         // 1128 + 8 = 1136, so the comment ends exactly at the end of the record, which is still
         // allowed.
         PutLittleEndian<DWORD>(&r[offsetof(LINECALLPARAMS, dwCommentSize)], 8);
         PutLittleEndian<DWORD>(&r[offsetof(LINECALLPARAMS, dwCommentOffset)], 1128);
       }, 0},
      {"total below the fixed part", [](std::vector<BYTE>& r) { PutLittleEndian<DWORD>(&r[0], 103); },
       LINEERR_STRUCTURETOOSMALL},
      {"a comment past the end", [](std::vector<BYTE>& r) {
         // 1128 + 9 = 1137, one byte past the end.
         PutLittleEndian<DWORD>(&r[offsetof(LINECALLPARAMS, dwCommentSize)], 9);
         PutLittleEndian<DWORD>(&r[offsetof(LINECALLPARAMS, dwCommentOffset)], 1128);
       }, LINEERR_INVALCALLPARAMS},
      {"an offset that wraps", [](std::vector<BYTE>& r) {
         // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which looks as if it lay inside the record.
         // A bounds check that adds offset and size as DWORDs would let this pass.
         PutLittleEndian<DWORD>(&r[offsetof(LINECALLPARAMS, dwDevSpecificSize)], 0x20);
         PutLittleEndian<DWORD>(&r[offsetof(LINECALLPARAMS, dwDevSpecificOffset)], 0xFFFFFFF0u);
       }, LINEERR_INVALCALLPARAMS},
      {"a part inside the fixed fields", [](std::vector<BYTE>& r) {
         // Offset 0 is inside the record but on top of dwTotalSize, so checking only the end of a
         // part is not enough.
         PutLittleEndian<DWORD>(&r[offsetof(LINECALLPARAMS, dwOrigAddressSize)], 4);
         PutLittleEndian<DWORD>(&r[offsetof(LINECALLPARAMS, dwOrigAddressOffset)], 0);
       }, LINEERR_INVALCALLPARAMS},
      {"two media modes", [](std::vector<BYTE>& r) {
         // Each mode is valid by itself; it is the combination of two bits that must be refused.
         PutLittleEndian<DWORD>(&r[16], LINEMEDIAMODE_DATAMODEM | LINEMEDIAMODE_INTERACTIVEVOICE);
       }, LINEERR_INVALMEDIAMODE},
      {"no bearer mode", [](std::vector<BYTE>& r) { PutLittleEndian<DWORD>(&r[4], 0); }, LINEERR_INVALBEARERMODE},
      {"an unknown bearer mode", [](std::vector<BYTE>& r) { PutLittleEndian<DWORD>(&r[4], 0x80); },
       LINEERR_INVALBEARERMODE},
      {"rates crossed", [](std::vector<BYTE>& r) { PutLittleEndian<DWORD>(&r[8], 14400); }, LINEERR_INVALRATE},
      {"a dialable address mode", [](std::vector<BYTE>& r) {
         PutLittleEndian<DWORD>(&r[24], LINEADDRESSMODE_DIALABLEADDR);
       }, LINEERR_INVALADDRESSMODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> record = GoodParams();
    c.spoil(record);
    CallParameters read;
    // A marker that no case has as its rate, so a refused read that still touched the output would
    // be seen.
    read.maxRate = 1;
    // The span is cut to the record's own dwTotalSize, but never beyond the real buffer. The case
    // with total 103 therefore hands over 103 bytes, not 1136.
    EXPECT_EQ(ReadCallParams(std::span<const BYTE>(record.data(), std::min<std::size_t>(record.size(),
                                                                                        GetLittleEndian<DWORD>(record.data()))),
                             read),
              c.result);
    EXPECT_EQ(read.maxRate, c.result == 0 ? 9600u : 1u) << "written only when read whole";
  }
  CallParameters read;
  // Three bytes cannot even hold dwTotalSize, so the size of the span has to be checked before the
  // first field is read.
  EXPECT_EQ(ReadCallParams(std::span<const BYTE>(GoodParams().data(), 3), read), LINEERR_STRUCTURETOOSMALL);
}

TEST(RecordWriter, FixedPartNeededSizeAndVariableParts) {
  // Builds a new writer for each case, so that no case depends on what an earlier WriteTo did.
  auto makeWriter = [] {
    RecordWriter writer(sizeof(VARSTRING));
    writer.Field(offsetof(VARSTRING, dwStringFormat), STRINGFORMAT_UNICODE);
    // The text takes 6 bytes, two units and a terminating zero, which makes the needed size 24 + 6
    // = 30.
    writer.Part(offsetof(VARSTRING, dwStringSize), offsetof(VARSTRING, dwStringOffset), platform::TextBytes(u"AB"));
    return writer;
  };
  // The totals lie on both sides of each limit: 23 and 24 around the fixed part, 29 and 30 around
  // the whole record. 64 shows that spare room is not counted as used.
  struct Case {
    DWORD total;
    LONG result;
    DWORD used;
  } cases[] = {{23, LINEERR_STRUCTURETOOSMALL, 0}, {24, 0, 24}, {29, 0, 24}, {30, 0, 30}, {64, 0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    // The fill byte makes any stray write visible.
    std::vector<BYTE> record(64, 0xEE);
    PutLittleEndian<DWORD>(record.data(), c.total);
    bool complete = false;
    EXPECT_EQ(makeWriter().WriteTo(record.data(), &complete), c.result);
    if (c.result != 0) {
      // Byte 4 is the first one after dwTotalSize, where dwNeededSize starts.
      EXPECT_EQ(record[4], 0xEE) << "nothing written";
      continue;
    }
    const auto field = [&](std::size_t offset) { return GetLittleEndian<DWORD>(&record[offset]); };
    EXPECT_EQ(field(offsetof(VARSTRING, dwNeededSize)), 30u);
    EXPECT_EQ(field(offsetof(VARSTRING, dwUsedSize)), c.used);
    EXPECT_EQ(field(offsetof(VARSTRING, dwStringFormat)), STRINGFORMAT_UNICODE);
    EXPECT_EQ(complete, c.used == 30);
    // A string that does not fit is left out whole, with size and offset both 0, while the needed
    // size still tells the caller to come back with 30 bytes.
    EXPECT_EQ(field(offsetof(VARSTRING, dwStringSize)), complete ? 6u : 0u);
    EXPECT_EQ(field(offsetof(VARSTRING, dwStringOffset)), complete ? 24u : 0u);
    if (complete) {
      EXPECT_EQ(std::memcmp(&record[24], "A\0B\0\0\0", 6), 0);
    }
    // With 24 bytes used this is where the string would start, so it also proves that no piece of
    // an omitted string was written.
    EXPECT_EQ(record[c.used], 0xEE) << "nothing past the used size";
  }
}

}  // namespace
