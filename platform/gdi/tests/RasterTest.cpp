/*
 * Checks blits, alpha blending, fills, pens and system colours pixel by pixel on small in-memory
 * canvases. Most tests fill a canvas with a known colour, make one drawing call, and compare the
 * result with values worked out from the coordinates or the blending formula. Sources numbered by
 * position show which pixel a copy came from, and the background colour shows what was left alone.
 * The last test draws nothing and looks at system colours and their shared brushes instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/tests/Canvas.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"

namespace {

using gditest::Canvas;
using gditest::Pixel;

class Raster : public ::testing::Test {
 protected:
  platform::TestMachine machine_;
};

// Alpha differs from 0, 200 and 255, so a pixel written by the calls under test cannot pass for an
// untouched one.
constexpr Pixel kBackground{9, 9, 9, 9};

// Source pixel (x, y) is (x, y, 100, 200): every copy can be traced to where it came from.
// Columns mapped beyond the source's right edge keep the destination's pixels.
void Number(Canvas& canvas) {
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) canvas.Set(x, y, Pixel{static_cast<BYTE>(x), static_cast<BYTE>(y), 100, 200});
}

TEST_F(Raster, BitBltCopiesAllFourBytesAndLeavesPixelsWithoutSource) {
  Canvas source(4, 4);
  Number(source);
  Canvas dest(6, 6);
  dest.Fill(kBackground);
  // The source rectangle starts one pixel left of and above the source surface.
  ASSERT_TRUE(BitBlt(dest.dc(), 1, 1, 4, 4, source.dc(), -1, -1, SRCCOPY));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // Subtract the destination origin, then add the source origin of -1. Destination (2, 2)
      // reads source (0, 0), while (1, 1) would read (-1, -1) and keeps the background.
      const int sx = x - 1 - 1;
      const int sy = y - 1 - 1;
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5 && sx >= 0 && sy >= 0;
      const Pixel expected = inside ? Pixel{static_cast<BYTE>(sx), static_cast<BYTE>(sy), 100, 200} : kBackground;
      EXPECT_EQ(dest.At(x, y), expected) << x << "," << y;
    }
}

TEST_F(Raster, StretchBltPicksTheNearestColumnAndRow) {
  Canvas source(5, 3);
  Number(source);
  struct Case {
    int sw, sh, dw, dh;
  };
  // Covers widening, narrowing and single rows. The source starts at column 1, so a width of 5
  // reaches past the last column, 4: in the third case x = 4 maps to column 5 and must stay
  // background.
  for (const Case c : {Case{1, 3, 4, 3}, Case{5, 3, 2, 6}, Case{5, 1, 5, 2}, Case{3, 3, 7, 1}}) {
    Canvas dest(8, 8);
    dest.Fill(kBackground);
    ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, c.dw, c.dh, source.dc(), 1, 0, c.sw, c.sh, SRCCOPY));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        Pixel expected = kBackground;
        // The division rounds down: going from 3 columns to 7, x = 6 reads 1 + 18 / 7 = column 3.
        if (x < c.dw && y < c.dh && 1 + x * c.sw / c.dw < source.width())
          expected = Pixel{static_cast<BYTE>(1 + x * c.sw / c.dw), static_cast<BYTE>(y * c.sh / c.dh), 100, 200};
        ASSERT_EQ(dest.At(x, y), expected) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x << "," << y;
      }
  }
}

TEST_F(Raster, BlitsRefuseOtherRasterOperations) {
  Canvas a(2, 2), b(2, 2);
  // Any operation the blit does not carry out must be reported as a failure, not drawn as a copy.
  EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 2, 2, b.dc(), 0, 0, 0x00EE0086));
}

// The source is already multiplied by its alpha, so only the destination is scaled, rounded to
// nearest. Over(50, 200, 128) is 50 + (200 * 127 + 127) / 255 = 150.
BYTE Over(int s, int d, int a) { return static_cast<BYTE>(s + (d * (255 - a) + 127) / 255); }

TEST_F(Raster, AlphaBlendPutsPremultipliedColourOverTheDestination) {
  struct Case {
    const char* what;
    Pixel source;
    BYTE constant;
    BYTE format;
    Pixel expected;
  };
  const Pixel grey{200, 200, 200, 0};
  // Without AC_SRC_ALPHA the source's own alpha of 0 is ignored and the pixel counts as opaque, so
  // 100 * 128 / 255 gives 50 and alpha 128. With both, each byte is scaled by the constant first:
  // 25 becomes 13 and alpha 128 becomes 64. That scaled alpha then weighs the destination.
  const Case cases[] = {
      {"per-pixel alpha", {25, 50, 100, 128}, 255, AC_SRC_ALPHA, {125, 150, 200, 128}},
      {"opaque source", {1, 2, 3, 255}, 255, AC_SRC_ALPHA, {1, 2, 3, 255}},
      {"transparent source", {0, 0, 0, 0}, 255, AC_SRC_ALPHA, grey},
      {"constant alpha only", {100, 100, 100, 0}, 128, 0,
       {Over(50, 200, 128), Over(50, 200, 128), Over(50, 200, 128), Over(128, 0, 128)}},
      {"both", {25, 50, 100, 128}, 128, AC_SRC_ALPHA,
       {Over(13, 200, 64), Over(25, 200, 64), Over(50, 200, 64), Over(64, 0, 64)}},
  };
  for (const Case& c : cases) {
    Canvas source(1, 1);
    source.Set(0, 0, c.source);
    Canvas dest(3, 2);
    dest.Fill(grey);
    // Stretched: one source pixel over all six.
    ASSERT_TRUE(AlphaBlend(dest.dc(), 0, 0, 3, 2, source.dc(), 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, c.constant, c.format}));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(dest.At(x, y), c.expected) << c.what;
  }
}

TEST_F(Raster, AlphaBlendRefusesEmptySizesAndSourcesOutsideTheirSurface) {
  Canvas source(4, 4), dest(4, 4);
  dest.Fill(kBackground);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  struct Case {
    int x, y, w, h, sx, sy, sw, sh;
  };
  // In order: no width, negative height, no source width, then source rectangles that leave the 4
  // by 4 surface at the right, the top and the bottom.
  for (const Case c : {Case{0, 0, 0, 4, 0, 0, 4, 4}, Case{0, 0, 4, -1, 0, 0, 4, 4}, Case{0, 0, 4, 4, 0, 0, 0, 4},
                       Case{0, 0, 4, 4, 1, 0, 4, 4}, Case{0, 0, 4, 4, 0, -1, 4, 4}, Case{0, 0, 4, 4, 0, 0, 4, 5}})
    EXPECT_FALSE(AlphaBlend(dest.dc(), c.x, c.y, c.w, c.h, source.dc(), c.sx, c.sy, c.sw, c.sh, blend));
  EXPECT_FALSE(AlphaBlend(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 4, 4, BLENDFUNCTION{1, 0, 255, AC_SRC_ALPHA}));
  // A refused call must not have drawn part of its result.
  EXPECT_EQ(dest.At(0, 0), kBackground);
}

TEST_F(Raster, FillsWriteAlphaZeroAndHonourSystemColourIndexes) {
  Canvas canvas(4, 4);
  canvas.Fill(Pixel{1, 1, 1, 255});
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  RECT r{1, 1, 3, 3};
  EXPECT_TRUE(FillRect(canvas.dc(), &r, brush));
  // Canvas bytes run blue, green, red, alpha, the reverse of the arguments to RGB.
  EXPECT_EQ(canvas.At(1, 1), (Pixel{30, 20, 10, 0}));
  EXPECT_EQ(canvas.At(3, 3), (Pixel{1, 1, 1, 255}));
  RECT all{0, 0, 4, 4};
  // FillRect takes a system colour index plus one in place of a brush; the one keeps index 0 from
  // looking like a null handle.
  FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1)));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(canvas.At(0, 0), (Pixel{GetBValue(face), GetGValue(face), GetRValue(face), 0}));
  DeleteObject(brush);
}

TEST_F(Raster, AlternatePenFramesEveryOtherPixelAroundAHollowRectangle) {
  Canvas canvas(8, 6);
  canvas.Fill(kBackground);
  const LOGBRUSH ink{BS_SOLID, RGB(0, 0, 255), 0};
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &ink, 0, nullptr);
  ASSERT_NE(pen, nullptr);
  HGDIOBJ oldPen = SelectObject(canvas.dc(), pen);
  HGDIOBJ oldBrush = SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(Rectangle(canvas.dc(), 1, 1, 7, 5));
  // The outline walked clockwise from the top-left corner: pixels 0, 2, 4, ... are inked.
  std::vector<POINT> outline;
  // Right and bottom are exclusive, so the outline covers x 1 to 6 and y 1 to 4. Each loop leaves
  // its last corner to the next one, so no corner is listed twice: 5 + 3 + 5 + 3 = 16 pixels, half
  // of them inked.
  for (int x = 1; x < 6; ++x) outline.push_back({x, 1});
  for (int y = 1; y < 4; ++y) outline.push_back({6, y});
  for (int x = 6; x > 1; --x) outline.push_back({x, 4});
  for (int y = 4; y > 1; --y) outline.push_back({1, y});
  const Pixel blue{255, 0, 0, 0};
  int inked = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    EXPECT_EQ(canvas.At(outline[i].x, outline[i].y), i % 2 == 0 ? blue : kBackground) << i;
    inked += canvas.At(outline[i].x, outline[i].y) == blue;
  }
  EXPECT_EQ(inked, 8);
  EXPECT_EQ(canvas.At(3, 2), kBackground) << "the null brush leaves the inside";
  // The pen has to leave the DC before it is deleted.
  SelectObject(canvas.dc(), oldPen);
  SelectObject(canvas.dc(), oldBrush);
  DeleteObject(pen);
}

TEST_F(Raster, HighContrastChangesSystemColoursAndTheirBrushes) {
  const COLORREF classic = GetSysColor(COLOR_WINDOW);
  // Fetched before the switch on purpose: the same handle must describe the new colour afterwards.
  HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
  machine_->Get<platform::Screen>().SetHighContrast(true);
  EXPECT_NE(GetSysColor(COLOR_WINDOW), classic);
  LOGBRUSH described{};
  GetObjectW(brush, sizeof described, &described);
  EXPECT_EQ(described.lbColor, GetSysColor(COLOR_WINDOW));
}

}  // namespace
