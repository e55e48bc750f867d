/*
 * Checks reading of device-independent bitmaps at two levels: decoding BMP files into pictures,
 * and drawing packed DIBs onto a canvas through the GDI calls. Decoder tests build files from a
 * layout and a pixel function, then compare the decoded pixels with colours computed separately
 * from the same raw values, or expect a refusal. Drawing tests use one small picture whose pixels
 * encode their own coordinates, so a misplaced or flipped row shows up as a wrong colour. They run
 * on a test machine supplied by the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/DibReader.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/gdi/tests/DibBuilder.h"
#include "platform/machine/TestMachine.h"

namespace {

using gditest::Canvas;
using gditest::DibLayout;
using gditest::Pixel;

constexpr int kWidth = 11;  // odd, so 1-, 4- and 24-bit rows carry padding
constexpr int kHeight = 5;

// The product term keeps rows from being plain shifts of one another. Pattern(2, 1, 1000) is 14 +
// 13 + 2 = 29.
DWORD Pattern(int x, int row, DWORD range) { return static_cast<DWORD>(x * 7 + row * 13 + x * row) % range; }

// The colour a channel of `bits` bits reading `v` stands for, scaled to 0..255.
BYTE Scaled(DWORD v, int bits) { return static_cast<BYTE>(v * 255 / ((1u << bits) - 1)); }

// Blue is the low byte: 0x805020 gives blue 0x20, green 0x50 and red 0x80. Bits above 24 are
// dropped.
platform::Bgra FromRgb(DWORD rgb) {
  return platform::Bgra{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
}

// One layout to decode, with the colour expected for a raw value worked out independently of the
// decoder.
struct DecodeCase {
  std::string what;
  DibLayout layout;
  DWORD range;  // raw values the pattern takes
  std::function<platform::Bgra(DWORD value)> colour;
};

// Entry 0 is 0x805020 and not black, so an index past the table cannot be mistaken for index 0.
std::vector<DWORD> Table(int entries) {
  std::vector<DWORD> table;
  for (int i = 0; i < entries; ++i) table.push_back(0x010203u * static_cast<DWORD>(i) ^ 0x805020u);
  return table;
}

// The table is captured by value, so the function stays valid after the layout it came from is
// gone.
std::function<platform::Bgra(DWORD)> FromTable(std::vector<DWORD> table) {
  return [table](DWORD i) { return i < table.size() ? FromRgb(table[i]) : platform::Bgra{}; };
}

std::vector<DecodeCase> DecodeCases() {
  std::vector<DecodeCase> cases;
  // A `used` of 0 writes the full table for the depth. The pattern's range stays at the full depth
  // even for a short table, so with 20 entries some pixels index past the end.
  auto indexed = [&](std::string what, DWORD header, WORD bits, int height, DWORD used) {
    const int full = 1 << bits;
    DibLayout s{header, kWidth, height, bits, BI_RGB, used, Table(used == 0 ? full : static_cast<int>(used)), {}};
    cases.push_back({std::move(what), s, static_cast<DWORD>(full), FromTable(s.table)});
  };
  indexed("1 bit", 40, 1, kHeight, 0);
  indexed("4 bits", 40, 4, kHeight, 0);
  indexed("8 bits, short table: indices past it are black", 40, 8, kHeight, 20);
  indexed("core header, 8 bits", 12, 8, kHeight, 0);
  indexed("4 bits, top-down", 40, 4, -kHeight, 0);
  indexed("4 bits, 108-byte header", 108, 4, kHeight, 0);
  // The range 0x8000 leaves the top bit clear. A channel value of 16 scales to 16 * 255 / 31 =
  // 131, rounded down.
  cases.push_back({"16 bits, 555", DibLayout{40, kWidth, kHeight, 16}, 0x8000, [](DWORD v) {
                     return platform::Bgra{Scaled(v & 31, 5), Scaled((v >> 5) & 31, 5), Scaled((v >> 10) & 31, 5), 0};
                   }});
  // Green has six bits here and is scaled by 63. The negative height also covers masks together
  // with top-down rows.
  cases.push_back({"16 bits, 565 fields", DibLayout{40, kWidth, -kHeight, 16, BI_BITFIELDS, 0, {}, {0xF800, 0x07E0, 0x001F}},
                   0x10000, [](DWORD v) {
                     return platform::Bgra{Scaled(v & 31, 5), Scaled((v >> 5) & 63, 6), Scaled((v >> 11) & 31, 5), 0};
                   }});
  // With this header size the masks lie inside the header, so the pixels follow it directly.
  cases.push_back({"16 bits, 555 fields in a 124-byte header",
                   DibLayout{124, kWidth, kHeight, 16, BI_BITFIELDS, 0, {}, {0x7C00, 0x03E0, 0x001F}}, 0x8000, [](DWORD v) {
                     return platform::Bgra{Scaled(v & 31, 5), Scaled((v >> 5) & 31, 5), Scaled((v >> 10) & 31, 5), 0};
                   }});
  cases.push_back({"24 bits", DibLayout{40, kWidth, kHeight, 24}, 0x1000000, FromRgb});
  cases.push_back({"core header, 24 bits", DibLayout{12, kWidth, kHeight, 24}, 0x1000000, FromRgb});
  // The large range puts values into the fourth byte, while the expected colour has 0 there.
  cases.push_back({"32 bits, the fourth byte ignored", DibLayout{40, kWidth, kHeight, 32}, 0xFFFFFFFF, FromRgb});
  // Masks are given as red, green, blue. Red is therefore in bits 8 to 15 and blue in the top
  // byte, which the expected colour mirrors.
  cases.push_back({"32 bits, fields in BGR order",
                   DibLayout{40, kWidth, kHeight, 32, BI_BITFIELDS, 0, {}, {0x0000FF00, 0x00FF0000, 0xFF000000}},
                   0xFFFFFFFF, [](DWORD v) {
                     return platform::Bgra{static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), 0};
                   }});
  return cases;
}

TEST(DibReader, DecodesEveryAcceptedFormToTheColoursItsBytesName) {
  for (const DecodeCase& c : DecodeCases()) {
    // Spread the values over the whole range so every bit position is exercised.
    const DWORD step = c.range > 256 ? c.range / 97 + 1 : 1;
    // For the range 0x8000 the step is 32768 / 97 + 1 = 338, so a pattern value of 29 becomes
    // 9802. Products may wrap at 32 bits, but the same function writes and checks the pixels, so
    // both sides agree.
    auto value = [&](int x, int row) { return static_cast<DWORD>((Pattern(x, row, 1000) * step) % c.range); };
    const std::vector<BYTE> file = gditest::BmpFile(gditest::PackedDib(c.layout, value));
    const std::optional<platform::DibPicture> picture = platform::DecodeBmpFile(file);
    ASSERT_TRUE(picture) << c.what;
    ASSERT_EQ(picture->pixels.Width(), kWidth) << c.what;
    ASSERT_EQ(picture->pixels.Height(), kHeight) << c.what;
    // Rows are counted from the top for both the written value and the decoded picture, so
    // bottom-up and top-down layouts share this check.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(picture->pixels.At(x, y), c.colour(value(x, y))) << c.what << " at " << x << "," << y;
  }
}

TEST(DibReader, TrustsNeitherFileSizeNorOffsetAndComputesAnEmptyImageSize) {
  DibLayout layout{40, 3, 2, 24};
  std::vector<BYTE> file = gditest::BmpFile(gditest::PackedDib(layout, [](int x, int y) { return DWORD(x * 16 + y); }));
  // Both file header fields are overwritten with absurd values, and decoding must still succeed.
  platform::PutLittleEndian<DWORD>(file.data() + 2, 0xFFFFFFF0u);   // size
  platform::PutLittleEndian<DWORD>(file.data() + 10, 0x7FFFFFFFu);  // offset
  // biSizeImage 0 as written; the pixels follow the table whatever the header says.
  const std::optional<platform::DibPicture> picture = platform::DecodeBmpFile(file);
  ASSERT_TRUE(picture);
  // Three 24-bit pixels take 9 bytes, padded to a multiple of four: 12.
  EXPECT_EQ(picture->info.stride, 12u);
  EXPECT_EQ(picture->pixels.At(2, 1), FromRgb(2 * 16 + 1));
}

TEST(DibReader, RefusesMalformedFiles) {
  // Builds a file filled with raw value 1. The cases below either pass a layout that must be
  // refused or damage the finished bytes.
  auto valid = [](DibLayout layout) { return gditest::BmpFile(gditest::PackedDib(layout, [](int, int) { return 1u; })); };
  const DibLayout eight{40, 4, 4, 8, BI_RGB, 0, Table(256)};
  struct Case {
    std::string what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  std::vector<BYTE> noMagic = valid(eight);
  noMagic[1] = 'A';
  cases.push_back({"no BM", noMagic});
  const std::vector<BYTE> whole = valid(eight);
  // The cuts fall at the ends of the parts and inside them: 14 keeps the file header, 30 ends
  // within the info header, 54 keeps both headers without the table. 54 + 1024 - 1 is one byte
  // short of the 256 four-byte entries, and the last cut lacks one pixel byte.
  for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{14}, std::size_t{30}, std::size_t{54},
                           std::size_t{54 + 1024 - 1}, whole.size() - 1})
    cases.push_back({"truncated to " + std::to_string(keep), std::vector<BYTE>(whole.begin(), whole.begin() + keep)});
  // The header claims far more colours than an 8-bit index can reach, though 256 are written.
  cases.push_back({"biClrUsed 70000", valid(DibLayout{40, 4, 4, 8, BI_RGB, 70000, Table(256)})});
  cases.push_back({"width 0", valid(DibLayout{40, 0, 4, 24})});
  cases.push_back({"height 0", valid(DibLayout{40, 4, 0, 24})});
  cases.push_back({"2 bits", valid(DibLayout{40, 4, 4, 2, BI_RGB, 0, Table(4)})});
  cases.push_back({"RLE8", valid(DibLayout{40, 4, 4, 8, 1, 0, Table(256)})});
  // Masks go with 16 and 32 bits per pixel, so these are refused although each mask is well
  // formed.
  cases.push_back({"fields at 24 bits", valid(DibLayout{40, 4, 4, 24, BI_BITFIELDS, 0, {}, {0xFF0000, 0xFF00, 0xFF}})});
  // The first mask, 0xF00F, has two separate runs of bits.
  cases.push_back({"mask not one run", valid(DibLayout{40, 4, 4, 16, BI_BITFIELDS, 0, {}, {0xF00F, 0x07E0, 0x001F}})});
  // Three masks starting at byte 40 need a header of at least 52 bytes, and 44 has room for one.
  cases.push_back({"fields with a 44-byte header", valid(DibLayout{44, 4, 4, 16, BI_BITFIELDS, 0, {}, {}})});
  cases.push_back({"header 125 bytes", valid(DibLayout{125, 4, 4, 24})});
  cases.push_back({"header 20 bytes", valid(DibLayout{20, 4, 4, 24})});
  std::vector<BYTE> widthHuge = valid(DibLayout{40, 4, 4, 1, BI_RGB, 0, Table(2)});
  // Patched in afterwards, because the builder would otherwise write rows of that width. The width
  // is at byte 4 of the info header, so at 14 + 4 in the file.
  platform::PutLittleEndian<DWORD>(widthHuge.data() + 18, 0x7FFFFFFF);
  cases.push_back({"width 2^31 - 1 over a few bytes", widthHuge});
  std::vector<BYTE> heightLowest = valid(DibLayout{40, 4, 4, 24});
  // The height is at 14 + 8 in the file. This value has no positive counterpart in 32 bits, so it
  // cannot simply be negated to get a row count.
  platform::PutLittleEndian<DWORD>(heightLowest.data() + 22, 0x80000000u);
  cases.push_back({"height -2^31", heightLowest});
  for (const Case& c : cases) EXPECT_FALSE(platform::DecodeBmpFile(c.bytes)) << c.what;
}

// Each test gets its own machine, so DCs and bitmaps do not carry over between tests.
class DibDrawing : public ::testing::Test {
 protected:
  platform::TestMachine machine_;
};

// The fourth byte is 9 as well, while drawn pixels have 0 there, so even that byte tells paper
// from picture.
constexpr Pixel kPaper{9, 9, 9, 9};

// A 4 x 3 24-bit bottom-up DIB whose pixel (x, y from the top) is (x, y, 200).
std::vector<BYTE> Numbered() {
  // Red is a constant 200 and sets picture pixels apart from the paper; green and blue hold the
  // row and column.
  return gditest::PackedDib(DibLayout{40, 4, 3, 24}, [](int x, int y) { return static_cast<DWORD>(200 << 16 | y << 8 | x); });
}
// Points into the vector, which must outlive the pointer and stay unchanged in size.
const BITMAPINFO* Info(const std::vector<BYTE>& dib) { return reinterpret_cast<const BITMAPINFO*>(dib.data()); }
// Skips the 40-byte header. A 24-bit picture built here has no table, so its pixels come next.
const BYTE* Bits(const std::vector<BYTE>& dib) { return dib.data() + 40; }
Pixel Numbered(int x, int y) { return Pixel{static_cast<BYTE>(x), static_cast<BYTE>(y), 200, 0}; }

TEST_F(DibDrawing, StretchDIBitsMapsNearestPixelsWithSourceRowsFromTheBottom) {
  const std::vector<BYTE> dib = Numbered();
  Canvas canvas(10, 8);
  canvas.Fill(kPaper);
  // Source (1, 0) 3 x 2 from the bottom: picture rows 1 and 2, columns 1 to 3, doubled.
  ASSERT_EQ(StretchDIBits(canvas.dc(), 2, 1, 6, 4, 1, 0, 3, 2, Bits(dib), Info(dib), DIB_RGB_COLORS, SRCCOPY), 2);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 8 && y >= 1 && y < 5;
      // Undoes the doubling: canvas (4, 3) comes from column 1 + 2 / 2 = 2 and row 1 + 2 / 2 = 2.
      // Integer division makes both pixels of a pair name the same source.
      const Pixel expected = inside ? Numbered(1 + (x - 2) / 2, 1 + (y - 1) / 2) : kPaper;
      ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
    }
}

TEST_F(DibDrawing, RasterOperationsCombineWithWhatIsThere) {
  const std::vector<BYTE> dib = Numbered();
  struct Case {
    DWORD rop;
    std::function<BYTE(BYTE d, BYTE s)> op;
  };
  for (const Case& c : {Case{SRCAND, [](BYTE d, BYTE s) { return static_cast<BYTE>(d & s); }},
                        Case{SRCINVERT, [](BYTE d, BYTE s) { return static_cast<BYTE>(d ^ s); }}}) {
    Canvas canvas(4, 3);
    // The fourth byte starts at 0, as in the source, so both operations leave it 0.
    const Pixel before{0x5A, 0x0F, 0xF0, 0};
    canvas.Fill(before);
    ASSERT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 3, 0, 0, 4, 3, Bits(dib), Info(dib), DIB_RGB_COLORS, c.rop), 3);
    Canvas copy(4, 3);
    copy.Fill(before);
    // The copy still holds the old colour, so the XOR leaves what the drawing changed. For
    // SRCINVERT that is the source itself: blue 0x5A ^ 1 is 0x5B, and 0x5B ^ 0x5A is 1 again.
    ASSERT_TRUE(BitBlt(copy.dc(), 0, 0, 4, 3, canvas.dc(), 0, 0, SRCINVERT));  // canvas ^ before
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const Pixel s = Numbered(x, y);
        const Pixel expected{c.op(before.b, s.b), c.op(before.g, s.g), c.op(before.r, s.r), 0};
        ASSERT_EQ(canvas.At(x, y), expected) << c.rop << " at " << x << "," << y;
        const Pixel back = copy.At(x, y);
        ASSERT_EQ(back, (Pixel{static_cast<BYTE>(expected.b ^ before.b), static_cast<BYTE>(expected.g ^ before.g),
                               static_cast<BYTE>(expected.r ^ before.r), 0}));
      }
  }
  Canvas canvas(4, 3);
  // Both calls report failure for a raster operation they do not accept, each in its own way: 0
  // scan lines and FALSE.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 3, 0, 0, 4, 3, Bits(dib), Info(dib), DIB_RGB_COLORS, 0x00EE0086), 0);
  EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 4, 3, canvas.dc(), 0, 0, 0x00EE0086));
}

TEST_F(DibDrawing, SetDIBitsToDeviceCopiesABandOfScanLinesUnstretched) {
  const std::vector<BYTE> dib = Numbered();
  Canvas canvas(6, 5);
  canvas.Fill(kPaper);
  // Scan lines 1 and 2 (the two top rows of the bottom-up picture), passed from scan line 1.
  const std::size_t stride = 12;
  ASSERT_EQ(SetDIBitsToDevice(canvas.dc(), 1, 1, 4, 3, 0, 0, 1, 5, Bits(dib) + stride, Info(dib), DIB_RGB_COLORS), 2);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool drawn = x >= 1 && x < 5 && y >= 1 && y < 3;  // row 2 of the picture is scan line 0: not passed
      ASSERT_EQ(canvas.At(x, y), drawn ? Numbered(x - 1, y - 1) : kPaper) << x << "," << y;
    }
  // The destination is clipped to the canvas; a refused header draws nothing.
  ASSERT_EQ(SetDIBitsToDevice(canvas.dc(), 4, 3, 4, 3, 0, 0, 0, 3, Bits(dib), Info(dib), DIB_RGB_COLORS), 3);
  // With the picture's corner at (4, 3), canvas (5, 4) shows picture pixel (1, 1). The call still
  // returned all 3 lines although most of the picture falls outside.
  EXPECT_EQ(canvas.At(5, 4), Numbered(1, 1));
  std::vector<BYTE> refused = dib;
  // Byte 14 of the header is the bit count, and 2 bits per pixel is refused.
  platform::PutLittleEndian<WORD>(refused.data() + 14, 2);
  canvas.Fill(kPaper);
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 4, 3, 0, 0, 0, 3, Bits(refused), Info(refused), DIB_RGB_COLORS), 0);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 3, 0, 0, 4, 3, Bits(refused), Info(refused), DIB_RGB_COLORS, SRCCOPY), 0);
  // An empty box proves that neither refused call touched a pixel.
  EXPECT_EQ(canvas.InkBox(kPaper).right, 0);
}

TEST_F(DibDrawing, StretchModeIsKeptPerDc) {
  Canvas canvas(1, 1);
  EXPECT_EQ(GetStretchBltMode(canvas.dc()), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(canvas.dc(), COLORONCOLOR), BLACKONWHITE);
  // An unknown mode returns 0 and leaves the current one in place, as the next line confirms.
  EXPECT_EQ(SetStretchBltMode(canvas.dc(), 9), 0);
  EXPECT_EQ(GetStretchBltMode(canvas.dc()), COLORONCOLOR);
}

}  // namespace
