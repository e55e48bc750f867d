/*
 * Checks what happens when pixels cross between one-bit and colour bitmaps: through BitBlt and
 * StretchBlt, from DIB memory and from bitmap resources. Colour to monochrome compares with the
 * source DC's background colour, while monochrome to colour uses the destination DC's text and
 * background colours. DIB pixels follow another rule and go to the nearer of black and white.
 * BitmapDc owns the bitmaps under test, and Canvas supplies the colour side.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/gdi/tests/DibBuilder.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using gditest::Canvas;
using gditest::Pixel;

constexpr COLORREF kRed = RGB(200, 10, 20);
constexpr COLORREF kBlue = RGB(5, 30, 220);
// A COLORREF keeps red in its low byte while Pixel starts with blue, so the channels swap places.
// Alpha is 0, as the blits are expected to leave it.
Pixel PixelOf(COLORREF c) { return Pixel{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }
// The expected result of a raster operation on one pixel, with anything but SRCAND and SRCINVERT
// taken as a plain copy. Blue 0x5A with 0xDC gives 0x58 under SRCAND and 0x86 under SRCINVERT.
Pixel Merged(DWORD rop, Pixel d, Pixel s) {
  if (rop == SRCAND) return Pixel{BYTE(d.b & s.b), BYTE(d.g & s.g), BYTE(d.r & s.r), BYTE(d.a & s.a)};
  if (rop == SRCINVERT) return Pixel{BYTE(d.b ^ s.b), BYTE(d.g ^ s.g), BYTE(d.r ^ s.r), BYTE(d.a ^ s.a)};
  return s;
}

// A memory DC holding a bitmap the test makes; both go with it.
class BitmapDc {
 public:
  // Members are initialised in the order they are declared, so dc_ has to stay ahead of old_,
  // whose initialiser selects into it.
  explicit BitmapDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), bitmap_(bitmap), old_(SelectObject(dc_, bitmap)) {}
  ~BitmapDc() {
    // The old bitmap goes back first, because a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // A monochrome pixel as 1 (white) or 0 (black).
  int Bit(int x, int y) const { return GetPixel(dc_, x, y) == RGB(255, 255, 255) ? 1 : 0; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

BITMAP Describe(HBITMAP bitmap) {
  BITMAP b{};
  GetObjectW(bitmap, sizeof(b), &b);
  return b;
}

// The pixels of Bitmaps.rc, as make_bitmaps.py writes them.
constexpr int kMonoWidth = 10;
constexpr int kMonoHeight = 6;
// White falls on every third column and moves one to the right with each row: 0, 3, 6, 9 in row 0,
// then 1, 4, 7 in row 1. A swapped or flipped row would therefore show.
int MonoResourceBit(int x, int y) { return (x + 2 * y) % 3 == 0 ? 1 : 0; }
Pixel ColourResourcePixel(int x, int y) {
  // Over the 5 by 3 picture i runs from 0 to 14 without wrapping, so no two pixels are alike. At
  // (4, 2) i is 14, giving green 31 and red 224.
  const int i = (x + 5 * y) % 16;
  return Pixel{9, static_cast<BYTE>(255 - i * 16), static_cast<BYTE>(i * 16), 0};
}

class Monochrome : public ::testing::Test {
 protected:
  platform::TestMachine machine_;
};

TEST_F(Monochrome, ColourToMonochromeMakesTheSourceBackgroundOneAndEveryOtherColourZero) {
  Canvas colour(6, 2);
  // kRed ^ 1 differs from kRed by one step of red, 201 against 200, and must still become 0: the
  // match is exact, not nearest.
  const std::vector<COLORREF> row = {kRed, kBlue, RGB(255, 255, 255), RGB(0, 0, 0), kRed ^ 1, kRed};
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) colour.Set(x, y, PixelOf(row[x]));
  for (COLORREF background : {kRed, RGB(255, 255, 255)}) {
    SCOPED_TRACE(background);
    // The background is set on the source DC, since that is the one the conversion reads. With
    // kRed the row becomes 1, 0, 0, 0, 0, 1; with white it becomes 0, 0, 1, 0, 0, 0.
    SetBkColor(colour.dc(), background);
    BitmapDc mono(CreateBitmap(6, 2, 1, 1, nullptr));
    ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 6, 2, colour.dc(), 0, 0, SRCCOPY));
    for (int x = 0; x < 6; ++x) EXPECT_EQ(mono.Bit(x, 1), row[x] == background ? 1 : 0) << x;
  }
}

TEST_F(Monochrome, MonochromeToColourPaintsZeroInTheTextColourAndOneInTheBackground) {
  BitmapDc mono(CreateBitmap(4, 1, 1, 1, nullptr));
  const std::vector<int> bits = {1, 0, 0, 1};
  for (int x = 0; x < 4; ++x) SetPixel(mono.dc(), x, 0, bits[x] != 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  const Pixel paper{0x5A, 0xC3, 0x0F, 0};
  for (DWORD rop : {SRCCOPY, SRCAND, SRCINVERT}) {
    SCOPED_TRACE(rop);
    Canvas colour(8, 3);
    colour.Fill(paper);
    // Here the colours belong to the destination DC. The bits 1, 0, 0, 1 put kBlue in columns 0,
    // 1, 6 and 7 and kRed in columns 2 to 5, before the raster operation merges them with the
    // paper.
    SetTextColor(colour.dc(), kRed);
    SetBkColor(colour.dc(), kBlue);
    // Stretched to twice its size, each bit covers two columns and all three rows.
    ASSERT_TRUE(StretchBlt(colour.dc(), 0, 0, 8, 3, mono.dc(), 0, 0, 4, 1, rop));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(colour.At(x, y), Merged(rop, paper, PixelOf(bits[x / 2] != 0 ? kBlue : kRed))) << x << "," << y;
  }
}

TEST_F(Monochrome, BitmapsAreMadeMonochromeByCreateBitmapAndByADcHoldingOne) {
  // Rows padded to 16 bits: 10 pixels take two bytes, the last six bits unused.
  const BYTE bits[] = {0b10110000, 0b01111111, 0b00000000, 0b11000000};
  BitmapDc mono(CreateBitmap(10, 2, 1, 1, bits));
  const BITMAP described = Describe(mono.bitmap());
  EXPECT_EQ(described.bmBitsPixel, 1);
  EXPECT_EQ(described.bmWidthBytes, 2);
  EXPECT_EQ(described.bmWidth, 10);
  for (int x = 0; x < 10; ++x) {
    // The leftmost pixel is the highest bit of its byte. Pixel 9 is bit 6 of the second byte,
    // which is 1; the six set bits after it are padding and must not matter.
    EXPECT_EQ(mono.Bit(x, 0), (bits[x / 8] >> (7 - x % 8)) & 1) << x;
    EXPECT_EQ(mono.Bit(x, 1), x >= 8 ? 1 : 0) << x;
  }
  // The bitmap selected into the DC decides the format, so this one is monochrome as well.
  const HBITMAP compatible = CreateCompatibleBitmap(mono.dc(), 3, 3);
  EXPECT_EQ(Describe(compatible).bmBitsPixel, 1);
  DeleteObject(compatible);
  // A new memory DC's own bitmap leaves its compatible bitmaps in colour.
  const HDC fresh = CreateCompatibleDC(nullptr);
  const HBITMAP colour = CreateCompatibleBitmap(fresh, 3, 3);
  EXPECT_EQ(Describe(colour).bmBitsPixel, 32);
  DeleteObject(colour);
  DeleteDC(fresh);

  // One plane of 8 bits and two planes of 1 bit are both refused.
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Monochrome, DibPixelsDrawnIntoMonochromeTakeTheNearerOfBlackAndWhite) {
  // Channel sums 382 and 383 lie either side of the middle of black and white.
  const std::vector<DWORD> colours = {0x000000, 0xFFFFFF, 0x7F7F80, 0x807F80, 0xFF0000, 0xFFFF00};
  const std::vector<BYTE> dib = gditest::PackedDib(gditest::DibLayout{40, 6, 1, 24},
                                                   [&](int x, int) { return colours[static_cast<std::size_t>(x)]; });
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  const BYTE* pixels = dib.data() + 40;
  BitmapDc mono(CreateBitmap(6, 2, 1, 1, nullptr));
  // The two calls take the same DIB row by different routes, into rows 0 and 1, and each returns
  // the one line it copied.
  ASSERT_EQ(StretchDIBits(mono.dc(), 0, 0, 6, 1, 0, 0, 6, 1, pixels, info, DIB_RGB_COLORS, SRCCOPY), 1);
  ASSERT_EQ(SetDIBitsToDevice(mono.dc(), 0, 1, 6, 1, 0, 0, 0, 1, pixels, info, DIB_RGB_COLORS), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) {
      const DWORD c = colours[static_cast<std::size_t>(x)];
      // The three channels add up to at most 765, so 382 is still nearer black and 383 nearer
      // white. Pure red, at 255, turns black and yellow, at 510, white.
      const int sum = static_cast<int>((c & 0xFF) + ((c >> 8) & 0xFF) + (c >> 16));
      EXPECT_EQ(mono.Bit(x, y), sum > 382 ? 1 : 0) << x << "," << y;
    }
  // XOR in the monochrome bitmap's own terms: a white pixel flips the bit.
  ASSERT_EQ(StretchDIBits(mono.dc(), 0, 0, 6, 1, 0, 0, 6, 1, pixels, info, DIB_RGB_COLORS, SRCINVERT), 1);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(mono.Bit(x, 0), 0) << x;
}

TEST_F(Monochrome, LoadBitmapMakesOneBitResourcesMonochromeByTheirColoursAndOthersColour) {
  BitmapDc mono(LoadBitmapW(nullptr, u"MONO"));
  ASSERT_NE(mono.bitmap(), nullptr);
  const BITMAP monoDescribed = Describe(mono.bitmap());
  EXPECT_EQ(monoDescribed.bmBitsPixel, 1);
  EXPECT_EQ(monoDescribed.bmWidth, kMonoWidth);
  EXPECT_EQ(monoDescribed.bmHeight, kMonoHeight);
  // The table lists white first: the bit follows the colour, not the index.
  for (int y = 0; y < kMonoHeight; ++y)
    for (int x = 0; x < kMonoWidth; ++x) ASSERT_EQ(mono.Bit(x, y), MonoResourceBit(x, y)) << x << "," << y;

  BitmapDc colour(LoadBitmapW(nullptr, u"COLOUR"));
  ASSERT_NE(colour.bitmap(), nullptr);
  EXPECT_EQ(Describe(colour.bitmap()).bmBitsPixel, 32);
  Canvas canvas(5, 3);
  ASSERT_TRUE(BitBlt(canvas.dc(), 0, 0, 5, 3, colour.dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(canvas.At(x, y), ColourResourcePixel(x, y)) << x << "," << y;

  // Counted while mono and colour are still alive; the two failing loads must leave no object
  // behind. They also report different errors, one for a missing name and one for data that cannot
  // be read.
  const std::size_t live = platform::GdiObjects::Current().LiveCount();
  EXPECT_EQ(LoadBitmapW(nullptr, u"ABSENT"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadBitmapW(nullptr, u"BROKEN"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(platform::GdiObjects::Current().LiveCount(), live);
}

}  // namespace
