/*
 * Builds a small PNG in memory, loads it into a PngBitmap and checks point by point which pixels
 * the region made from it holds. The region's bounding box and the result for a bitmap with
 * nothing loaded are checked after that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/tests/PngWriter.h"
#include "platform/machine/TestMachine.h"
#include "speaker/panel/RegionFromBitmap.h"
#include "win/errors.h"

namespace {

// A 5 x 3 background: key-coloured corners ('K'), a half-transparent key pixel ('h') and a key
// run that ends a row, around the panel's own colour ('.').
TEST(RegionFromBitmap, LeavesOutOpaqueKeyPixelsOnly) {
  platform::TestMachine machine;
  const char* const rows[] = {"K...K", ".h..K", "K..KK"};
  gditest::PngPicture picture;
  picture.width = 5;
  picture.height = 3;
  for (const char* row : rows) {
    picture.rows.emplace_back();
    for (const char* p = row; *p != 0; ++p) {
      const std::vector<png_byte> pixel = *p == 'K'   ? std::vector<png_byte>{198, 114, 242, 255}
                                          : *p == 'h' ? std::vector<png_byte>{198, 114, 242, 128}
                                                      : std::vector<png_byte>{40, 60, 80, 255};
      picture.rows.back().insert(picture.rows.back().end(), pixel.begin(), pixel.end());
    }
  }
  const std::vector<unsigned char> file = gditest::WritePngFile(picture);
  PngBitmap background;
  ASSERT_EQ(background.LoadPNGFromBuffer(file.data(), nullptr, file.size()), S_OK);

  HRGN region = RegionFromBitmap(background, nullptr);
  ASSERT_NE(region, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PtInRegion(region, x, y) != FALSE, rows[y][x] != 'K') << x << "," << y;
  RECT box{};
  GetRgnBox(region, &box);
  // Region edges are exclusive on the right and bottom. Column 4 is 'K' in all three rows, so the
  // box ends at 4 although the picture is 5 wide; row 1 starts with '.', so the left edge stays 0.
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.bottom, 3);
  DeleteObject(region);

  EXPECT_EQ(RegionFromBitmap(PngBitmap(), nullptr), nullptr);
}

}  // namespace
