/*
 * Feeds small byte arrays to a Dumper and compares the text it writes with layouts spelled out in
 * full. The dumper writes into a recording displayer, whose pieces are joined and cut at line
 * breaks, so the checks depend on the finished text and not on how many writes produced it. The
 * displayer keeps adding up entries, so a test that dumps more than once clears them in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "registration/kit/Dumper.h"
#include "registration/kit/tests/RecordingDisplayer.h"

namespace {

using kittest::RecordingDisplayer;

// The dump as the lines it writes: the joined text split at each line break.
std::vector<std::u16string> Lines(const RecordingDisplayer& displayer) {
  std::vector<std::u16string> lines;
  std::u16string all = displayer.Joined();
  std::size_t start = 0;
  // Stepping by 2 skips the CR LF pair. Text that ends in a break therefore yields a final empty
  // string, and empty text yields a single one.
  for (std::size_t end; (end = all.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
    lines.push_back(all.substr(start, end - start));
  lines.push_back(all.substr(start));  // what follows the last line break
  return lines;
}

using Lines_ = std::vector<std::u16string>;

class Dumps : public ::testing::Test {
 protected:
  platform::TestMachine machine_;
  RecordingDisplayer displayer_;
  // Holds the address of displayer_, so it is declared after it and destroyed before it.
  Dumper dumper_{&displayer_};
};

TEST_F(Dumps, ThirteenBytesMakeAHeaderAndTwoRows) {
  // The twelve characters plus one control byte make 13; that byte shows as a blank-padded " 1" in
  // hex and as a dot among the characters.
  const std::string sent = std::string("Hello, World") + '\x01';
  dumper_.Dump(u"Sent", reinterpret_cast<const BYTE*>(sent.data()), 13, 7);
  // Written out by hand from the layout: offset in four columns and three blanks, two groups of
  // five bytes in three columns each, three blanks between them, then the characters.
  EXPECT_EQ(Lines(displayer_), (Lines_{
                                   u"",
                                   u"Sent 13  @ 7",
                                   u"   0    48 65 6c 6c 6f    2c 20 57 6f 72     ||  Hello   , Wor",
                                   u"  10    6c 64  1     ||  ld.",
                                   u"",
                               }));
}

TEST_F(Dumps, RowsBreakEveryTenBytesAndTheHeaderNeedsATitle) {
  BYTE bytes[11];
  for (int i = 0; i < 11; ++i) bytes[i] = static_cast<BYTE>('a' + i);
  struct Case {
    const WCHAR* title;
    LONG count;
    Lines_ lines;
  };
  // The last two cases have no bytes: the header then ends without a line break, and with no title
  // either, the joined text is empty.
  const Case cases[] = {
      {u"Rcvd", 10, {u"", u"Rcvd 10  @ 3", u"   0    61 62 63 64 65    66 67 68 69 6a     ||  abcde   fghij", u""}},
      {u"Rcvd",
       11,
       {u"", u"Rcvd 11  @ 3", u"   0    61 62 63 64 65    66 67 68 69 6a     ||  abcde   fghij",
        u"  10    6b     ||  k", u""}},
      // Without a title the dump still begins with an empty line.
      {nullptr, 1, {u"", u"   0    61     ||  a", u""}},
      {u"Sent", 0, {u"", u"Sent 0  @ 3"}},
      {nullptr, 0, {u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    displayer_.entries.clear();
    dumper_.Dump(c.title, bytes, c.count, 3);
    EXPECT_EQ(Lines(displayer_), c.lines);
  }
}

TEST_F(Dumps, BytesOutsidePrintableAsciiShowAsDots) {
  const BYTE bytes[] = {0x7E, 0x7F, 0x80, 0xFF, 0x1F, 0x20, 0x00, 0xA9};
  dumper_.Dump(nullptr, bytes, 8, 0);
  // Index 1 skips the leading empty line. The four blanks near the end are the three between
  // groups plus the byte 0x20 itself.
  EXPECT_EQ(Lines(displayer_)[1], u"   0    7e 7f 80 ff 1f    20  0 a9     ||  ~....    ..");
}

TEST_F(Dumps, AMaskedDumpKeepsTheLayoutButNotTheBytes) {
  const std::string secret = "password123";
  // The setter returns the previous setting, hence false here and true when masking is switched
  // off below.
  EXPECT_FALSE(dumper_.SetMasked(true));
  dumper_.Dump(u"Sent", reinterpret_cast<const BYTE*>(secret.data()), 11, 9);
  EXPECT_EQ(Lines(displayer_), (Lines_{
                                   u"",
                                   u"Sent 11  @ 9",
                                   u"   0    ** ** ** ** **    ** ** ** ** **     ||  *****   *****",
                                   u"  10    **     ||  *",
                                   u"",
                               }));
  EXPECT_TRUE(dumper_.SetMasked(false));
  displayer_.entries.clear();
  dumper_.Dump(nullptr, reinterpret_cast<const BYTE*>(secret.data()), 1, 0);
  EXPECT_EQ(Lines(displayer_)[1], u"   0    70     ||  p");
}

TEST_F(Dumps, WithoutADisplayerNothingIsWritten) {
  const BYTE byte = 1;
  dumper_.SetDisplayer(nullptr);
  dumper_.Dump(u"Sent", &byte, 1, 0);
  RecordingDisplayer other;
  dumper_.SetDisplayer(&other);
  dumper_.Dump(u"Sent", &byte, 1, 0);
  EXPECT_TRUE(displayer_.entries.empty());
  // An empty line, the header, one row and the empty string after the final break.
  EXPECT_EQ(Lines(other).size(), 4u);
}

}  // namespace
