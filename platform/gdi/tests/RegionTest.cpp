/*
 * Checks region arithmetic both through the GDI handle calls and on the Region class underneath.
 * One test combines rectangles in four modes and compares every pixel around them with plain
 * boolean logic. Another builds the same shape by adding runs and by general combination and
 * expects equal results. The last one covers arguments that must fail, and moving a region.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/gdi/Region.h"
#include "platform/machine/TestMachine.h"
#include "win/gdi.h"

namespace {

using platform::Region;

// Half-open like GDI's own rectangles: the right and bottom edges lie outside.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The default branch is RGN_DIFF, the one remaining mode the test passes.
bool Expected(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    default: return a && !b;
  }
}

// Every combination mode against a pixel-by-pixel truth, over overlapping, touching and
// separate rectangles.
TEST(RegionTest, CombineAgreesWithPixelsForEveryMode) {
  platform::TestMachine machine;
  const RECT a1{2, 2, 10, 8}, a2{12, 4, 16, 12};
  // In turn: overlapping both parts, exactly filling the gap between x = 10 and 12, apart from
  // everything, and covering everything.
  const RECT bs[] = {{5, 5, 14, 10}, {10, 2, 12, 8}, {20, 20, 22, 22}, {0, 0, 30, 30}};
  for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF})
    for (const RECT& b : bs) {
      HRGN first = CreateRectRgnIndirect(&a1);
      HRGN extra = CreateRectRgnIndirect(&a2);
      CombineRgn(first, first, extra, RGN_OR);
      HRGN second = CreateRectRgnIndirect(&b);
      // CombineRgn writes into an existing region, so an empty one is made first.
      HRGN result = CreateRectRgn(0, 0, 0, 0);
      const int kind = CombineRgn(result, first, second, mode);
      bool any = false;
      // Starts inside out, so the first pixel found sets all four edges.
      RECT box{100, 100, -1, -1};
      // One pixel beyond the largest rectangle on each side, to catch a region that grew too far.
      for (int y = -1; y < 32; ++y)
        for (int x = -1; x < 32; ++x) {
          const bool want = Expected(mode, Inside(a1, x, y) || Inside(a2, x, y), Inside(b, x, y));
          ASSERT_EQ(PtInRegion(result, x, y) != FALSE, want) << "mode " << mode << " at " << x << "," << y;
          if (want) {
            any = true;
            box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
          }
        }
      RECT got{};
      EXPECT_EQ(GetRgnBox(result, &got), kind);
      if (!any) {
        EXPECT_EQ(kind, NULLREGION);
      } else {
        EXPECT_NE(kind, NULLREGION);
        EXPECT_TRUE(EqualRect(&got, &box)) << "mode " << mode;
      }
      for (HRGN r : {first, extra, second, result}) DeleteObject(r);
    }
}

// Rows built one run at a time (as a window shape is made from a picture) give the same region
// as the general combination, and equal rows share one band.
TEST(RegionTest, RowByRowConstructionMatchesGeneralCombination) {
  // A fixed seed gives the same runs every time.
  std::mt19937 random(7);
  Region built;
  Region general;
  for (LONG y = 0; y < 60; ++y) {
    LONG x = static_cast<LONG>(random() % 3);
    while (x < 40) {
      const LONG length = 1 + static_cast<LONG>(random() % 6);
      const RECT run{x, y, x + length, y + 1};
      built.Add(run);
      general = Region::Combine(general, Region(run), RGN_OR);
      // The extra 1 leaves a gap of at least one pixel, so runs in a row go left to right and
      // never touch.
      x += length + 1 + static_cast<LONG>(random() % 4);
    }
  }
  EXPECT_EQ(built, general);
  Region square;
  for (LONG y = 0; y < 50; ++y) {
    square.Add(RECT{0, y, 3, y + 1});
    square.Add(RECT{5, y, 9, y + 1});
  }
  // All 50 rows have the same two runs, so they merge into one band; two rectangles still make the
  // region complex.
  EXPECT_EQ(square.Bands().size(), 1u);
  EXPECT_EQ(square.Kind(), COMPLEXREGION);
}

TEST(RegionTest, BadHandlesAndModesFail) {
  platform::TestMachine machine;
  HRGN region = CreateRectRgn(0, 0, 4, 4);
  EXPECT_EQ(CombineRgn(region, region, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(region, region, region, 9), ERROR);
  // RGN_COPY uses just the first source, so here a null second handle is accepted, unlike with
  // RGN_OR above.
  EXPECT_EQ(CombineRgn(region, region, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
  EXPECT_EQ(OffsetRgn(region, 10, 0), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(region, 10, 0));
  // After the move the region spans x 10 to 13; 14 is its exclusive edge.
  EXPECT_FALSE(PtInRegion(region, 14, 0));
  DeleteObject(region);
}

}  // namespace
