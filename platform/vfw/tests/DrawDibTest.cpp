/*
 * Tests the DrawDib functions against a test machine and an in-memory canvas. The first test
 * follows handle counts through opening, closing and forced failure. The second compares each
 * canvas pixel with a colour computed from its source position, for both row orders. The last
 * checks that refused input leaves the canvas as it was filled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/tests/Canvas.h"
#include "platform/gdi/tests/DibBuilder.h"
#include "platform/machine/TestMachine.h"
#include "platform/vfw/DrawDibs.h"
#include "win/vfw.h"

namespace {

using gditest::Canvas;
using gditest::DibLayout;
using gditest::Pixel;

constexpr int kWidth = 3;
constexpr int kHeight = 2;
// The fourth byte is 4 while PixelOf gives 0, so an untouched pixel cannot pass for a drawn one.
const Pixel kPaper{1, 2, 3, 4};

// A distinct colour for every source pixel, its column and row readable from it.
DWORD Colour(int x, int row) { return 0x102030u + static_cast<DWORD>(x) * 0x40 + static_cast<DWORD>(row) * 0x400000; }
// Splits the colour from its lowest byte up. Colour(1, 1) is 0x502070, which becomes {0x70, 0x20,
// 0x50, 0}.
Pixel PixelOf(DWORD rgb) { return Pixel{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0}; }

class DrawDib : public ::testing::Test {
 protected:
  // A 24-bit picture, bottom-up or top-down, as header and pixels.
  void MakePicture(bool topDown) {
    // The sign of the height carries the row order: -2 is top-down, 2 is bottom-up.
    packed_ = gditest::PackedDib(DibLayout{40, kWidth, topDown ? -kHeight : kHeight, 24}, Colour);
  }
  LPBITMAPINFOHEADER Header() { return reinterpret_cast<LPBITMAPINFOHEADER>(packed_.data()); }
  LPVOID Bits() { return packed_.data() + sizeof(BITMAPINFOHEADER); }

  platform::TestMachine machine_;
  // Must stay below machine_, since members are initialised in the order they are declared and
  // this one is fetched from the machine.
  platform::DrawDibs& dibs_ = machine_->Get<platform::DrawDibs>();
  std::vector<BYTE> packed_;
};

TEST_F(DrawDib, HandlesOpenAndCloseUntilTheMachineRefusesThem) {
  const HDRAWDIB first = DrawDibOpen();
  const HDRAWDIB second = DrawDibOpen();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(dibs_.OpenCount(), 2u);
  EXPECT_TRUE(DrawDibClose(first));
  // The first close removed the handle from the set, so a second close of it finds nothing.
  EXPECT_FALSE(DrawDibClose(first));
  EXPECT_EQ(dibs_.OpenCount(), 1u);

  dibs_.FailOpen(true);
  EXPECT_EQ(DrawDibOpen(), nullptr);
  EXPECT_EQ(dibs_.OpenCount(), 1u);
  dibs_.FailOpen(false);
  const HDRAWDIB third = DrawDibOpen();
  EXPECT_NE(third, nullptr);
  // A handle opened before the forced failure still closes normally after it.
  EXPECT_TRUE(DrawDibClose(second));
  EXPECT_TRUE(DrawDibClose(third));
  EXPECT_EQ(dibs_.OpenCount(), 0u);
}

TEST_F(DrawDib, StretchesByTheNearestPixelWithSourceRowsFromTheTopInBothDirections) {
  struct Case {
    bool topDown;
    // The last two fields hold a size, not the right and bottom edges their RECT names suggest.
    RECT source;  // left, top, width, height with rows from the picture's top
  };
  // The part-picture cases matter most: with a whole picture the flipped start row is 0 either
  // way, so a missing flip would go unnoticed.
  for (const Case& c : {Case{false, {0, 0, kWidth, kHeight}}, Case{true, {0, 0, kWidth, kHeight}},
                        Case{false, {1, 1, 2, 1}}, Case{true, {1, 1, 2, 1}}, Case{false, {0, 0, 2, 1}}}) {
    SCOPED_TRACE(::testing::Message() << (c.topDown ? "top-down " : "bottom-up ") << c.source.left << ","
                                      << c.source.top << " " << c.source.right << "x" << c.source.bottom);
    MakePicture(c.topDown);
    Canvas canvas(10, 8);
    canvas.Fill(kPaper);
    const HDRAWDIB dib = DrawDibOpen();
    const RECT to{1, 2, 7, 6};  // 6 x 4
    const int dw = to.right - to.left;
    const int dh = to.bottom - to.top;
    ASSERT_TRUE(DrawDibDraw(dib, canvas.dc(), to.left, to.top, dw, dh, Header(), Bits(), c.source.left, c.source.top,
                            c.source.right, c.source.bottom, 0));
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
        // Integer division picks the nearest source pixel to the left. For source {1, 1, 2, 1} and
        // x = 4, the column is 1 + 3 * 2 / 6 = 2.
        const Pixel expected =
            inside ? PixelOf(Colour(c.source.left + (x - to.left) * c.source.right / dw,
                                    c.source.top + (y - to.top) * c.source.bottom / dh))
                   : kPaper;
        ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
      }
    DrawDibClose(dib);
  }
}

TEST_F(DrawDib, RefusedPicturesAndClosedHandlesDrawNothing) {
  MakePicture(false);
  Canvas canvas(4, 4);
  canvas.Fill(kPaper);
  const HDRAWDIB dib = DrawDibOpen();
  EXPECT_EQ(DrawDibRealize(dib, canvas.dc(), FALSE), 0u);
  EXPECT_EQ(DrawDibRealize(dib, canvas.dc(), TRUE), 0u);

  // Each bad field is put back before the next is tried, so every refusal has a single cause.
  Header()->biBitCount = 2;
  EXPECT_FALSE(DrawDibDraw(dib, canvas.dc(), 0, 0, 4, 4, Header(), Bits(), 0, 0, kWidth, kHeight, 0));
  Header()->biBitCount = 24;
  Header()->biCompression = 1;  // run-length coded
  EXPECT_FALSE(DrawDibDraw(dib, canvas.dc(), 0, 0, 4, 4, Header(), Bits(), 0, 0, kWidth, kHeight, 0));
  Header()->biCompression = BI_RGB;
  EXPECT_FALSE(DrawDibDraw(dib, canvas.dc(), 0, 0, 4, 4, nullptr, Bits(), 0, 0, kWidth, kHeight, 0));
  EXPECT_FALSE(DrawDibDraw(dib, canvas.dc(), 0, 0, 4, 4, Header(), nullptr, 0, 0, kWidth, kHeight, 0));
  EXPECT_EQ(canvas.InkBox(kPaper).right, 0);

  DrawDibClose(dib);
  // The header and bits are good again here, which leaves the closed handle as the only reason to
  // refuse.
  EXPECT_FALSE(DrawDibDraw(dib, canvas.dc(), 0, 0, 4, 4, Header(), Bits(), 0, 0, kWidth, kHeight, DDF_BACKGROUNDPAL));
  EXPECT_EQ(canvas.InkBox(kPaper).right, 0);
}

}  // namespace
