/*
 * Checks which packed bitmaps, meaning a header, a colour table or masks, then pixels, are
 * accepted and where their pixels are found. Each case changes a few fields of a small valid
 * bitmap, turns it into bytes and hands them to PackedDib. The table and pixel sizes are set apart
 * from the header fields, so a case can make the data shorter than its header claims.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "registration/kit/PackedDib.h"
#include "win/byteorder.h"

namespace {

// A DIB's bytes with the header fields a case changes.
struct Dib {
  DWORD headerSize = 40;
  LONG width = 3;
  LONG height = 2;
  WORD planes = 1;
  WORD bits = 8;
  DWORD compression = 0;
  DWORD used = 0;
  std::size_t table = 256 * 4;  // bytes after the header before the pixels
  // Three pixels of 8 bits take 3 bytes, padded to 4 per row, and there are two rows. A case that
  // changes width, height or bits must work this out again to stay valid.
  std::size_t pixels = 2 * 4;   // bytes after the table
  std::size_t extra = 0;

  std::vector<BYTE> Bytes() const {
    // At least 16 bytes are set aside for the header, so the field writes below stay inside the
    // buffer even for a short one.
    std::vector<BYTE> bytes(std::max<std::size_t>(headerSize, 16) + table + pixels + extra);
    platform::PutLittleEndian<DWORD>(bytes.data(), headerSize);
    // The core header keeps width and height as 16-bit words, so the later fields sit at other
    // offsets. The resize cuts the spare header bytes off again.
    if (headerSize == 12) {
      platform::PutLittleEndian<WORD>(bytes.data() + 4, static_cast<WORD>(width));
      platform::PutLittleEndian<WORD>(bytes.data() + 6, static_cast<WORD>(height));
      platform::PutLittleEndian<WORD>(bytes.data() + 8, planes);
      platform::PutLittleEndian<WORD>(bytes.data() + 10, bits);
      bytes.resize(headerSize + table + pixels + extra);
      return bytes;
    }
    platform::PutLittleEndian<LONG>(bytes.data() + 4, width);
    platform::PutLittleEndian<LONG>(bytes.data() + 8, height);
    platform::PutLittleEndian<WORD>(bytes.data() + 12, planes);
    platform::PutLittleEndian<WORD>(bytes.data() + 14, bits);
    if (headerSize >= 40) {
      platform::PutLittleEndian<DWORD>(bytes.data() + 16, compression);
      platform::PutLittleEndian<DWORD>(bytes.data() + 32, used);
    }
    bytes.resize(std::max<std::size_t>(headerSize, 16) + table + pixels + extra);
    return bytes;
  }
};

TEST(PackedDibs, AcceptedFormsFindTheirPixels) {
  struct Case {
    std::string name;
    Dib dib;
    DWORD colours;
  };
  // Rows are padded to 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8. Bit fields need 12
  // bytes of masks after a 40-byte header but none after the V5 header, which holds them itself.
  // The core header's table has 3 bytes per colour, so 16 colours take 48.
  const Case cases[] = {
      {"8 bits, full table", Dib{}, 256},
      {"8 bits, short table", Dib{.used = 3, .table = 12}, 3},
      {"1 bit", Dib{.width = 33, .bits = 1, .table = 8, .pixels = 2 * 8}, 2},
      {"4 bits", Dib{.bits = 4, .table = 64}, 16},
      {"24 bits, no table", Dib{.bits = 24, .table = 0, .pixels = 2 * 12}, 0},
      {"16 bits, 565 fields", Dib{.bits = 16, .compression = 3, .table = 12, .pixels = 2 * 8}, 0},
      {"32 bits, fields in a V5 header", Dib{.headerSize = 124, .bits = 32, .compression = 3, .table = 0, .pixels = 24}, 0},
      {"16 bits with an optional table", Dib{.bits = 16, .used = 2, .table = 8, .pixels = 2 * 8}, 2},
      {"core header", Dib{.headerSize = 12, .bits = 4, .table = 48}, 16},
      {"top-down", Dib{.height = -2}, 256},
      {"bytes after the pixels", Dib{.extra = 5}, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = c.dib.Bytes();
    const auto dib = PackedDib::Check(bytes);
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(dib->Colours(), c.colours);
    // With the default bitmap this is 40 + 1024 = 1064. The image size stays 8 even when more
    // bytes follow the pixels.
    EXPECT_EQ(dib->PixelOffset(), c.dib.headerSize + c.dib.table);
    EXPECT_EQ(dib->ImageBytes(), c.dib.pixels);
  }
}

TEST(PackedDibs, RefusedForms) {
  struct Case {
    std::string name;
    Dib dib;
  };
  // The cut-short cases lack only a few bytes: 1020 of 1024 for the table, 7 of 8 for the pixels,
  // 8 of 12 for the masks. The overflow cases need sizes beyond 32 bits, and the lowest LONG has
  // no positive counterpart, so a plain negation of that height would overflow.
  const Case cases[] = {
      {"header of 39 bytes", Dib{.headerSize = 39}},
      {"header of 125 bytes", Dib{.headerSize = 125}},
      {"2 bits", Dib{.bits = 2, .table = 16}},
      {"no bits", Dib{.bits = 0}},
      {"two planes", Dib{.planes = 2}},
      {"width 0", Dib{.width = 0}},
      {"negative width", Dib{.width = -3}},
      {"height 0", Dib{.height = 0}},
      {"RLE8", Dib{.compression = 1}},
      {"RLE4", Dib{.bits = 4, .compression = 2, .table = 64}},
      {"bit fields at 24 bits", Dib{.bits = 24, .compression = 3, .table = 12, .pixels = 24}},
      {"bit fields after a 44-byte header", Dib{.headerSize = 44, .bits = 32, .compression = 3, .table = 0, .pixels = 24}},
      {"biClrUsed above 2^bits", Dib{.used = 257, .table = 257 * 4}},
      {"biClrUsed 70000", Dib{.used = 70000, .table = 70000 * 4}},
      {"table cut short", Dib{.table = 255 * 4, .pixels = 0}},
      {"pixels cut short", Dib{.pixels = 7}},
      {"masks cut short", Dib{.bits = 16, .compression = 3, .table = 8, .pixels = 0}},
      {"a width whose lines overflow", Dib{.width = 0x7FFFFFFF, .bits = 32, .table = 0, .pixels = 16}},
      {"a height whose image overflows", Dib{.height = -0x7FFFFFFF - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(PackedDib::Check(c.dib.Bytes()).has_value());
  }
  // Three bytes cannot even hold the header's size field; 39 zero bytes hold one that reads 0.
  EXPECT_FALSE(PackedDib::Check(std::vector<BYTE>{40, 0, 0}).has_value());
  EXPECT_FALSE(PackedDib::Check(std::vector<BYTE>(39, 0)).has_value());
}

TEST(PackedDibs, FilesNeedTheirMarkAndIgnoreTheFileHeadersSizes) {
  const auto dib = Dib{}.Bytes();
  std::vector<BYTE> file{'B', 'M'};
  file.resize(PackedDib::kFileHeaderSize, 0xFF);  // size and offset fields all wrong
  file.insert(file.end(), dib.begin(), dib.end());
  EXPECT_TRUE(PackedDib::CheckFile(file).has_value());
  file[1] = 'A';
  EXPECT_FALSE(PackedDib::CheckFile(file).has_value());
  EXPECT_FALSE(PackedDib::CheckFile(std::vector<BYTE>{'B', 'M', 0}).has_value());
  // The mark is put back so that the missing last pixel byte is the only reason left for the
  // refusal.
  file[1] = 'M';
  file.resize(file.size() - 1);  // truncated
  EXPECT_FALSE(PackedDib::CheckFile(file).has_value());
}

}  // namespace
