/*
 * Loads icons and cursors by resource number or system name, draws the icons over grey on a Canvas
 * and compares the pixels with values worked out by formula. An icon loaded from a resource
 * belongs to the caller, and destroying it brings LiveCount back to where it was. System icons and
 * cursors are shared, so loading one again gives the same handle.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "win/resources.h"

namespace {

using gditest::Canvas;
using gditest::Pixel;

constexpr WORD kIcon = 201;
const Pixel kGrey{200, 200, 200, 0};

// At alpha 255 the second term is 127 / 255 = 0 and the first is the colour itself, so opaque
// pixels come out exact.
BYTE Over(int colour, int alpha, int under) {
  return static_cast<BYTE>((colour * alpha + 127) / 255 + (under * (255 - alpha) + 127) / 255);
}

// The 32-bit entry (see tests/data/make_icons.py) blended over grey.
Pixel BigIconOverGrey(int x, int y) {
  // The left half is opaque and the right half has alpha 128. At (16, 0) blue is 128, which blends
  // to 64 + 100 = 164, and the result's own alpha is 128 because the grey starts at 0.
  const int a = x < 16 ? 255 : 128;
  return Pixel{Over(x * 8, a, 200), Over(y * 8, a, 200), Over(100, a, 200), Over(255, a, 0)};
}

class Icons : public ::testing::Test {
 protected:
  platform::TestMachine machine_;
};

TEST_F(Icons, LoadIconTakesTheSystemSizeAndBlendsItsAlpha) {
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(kIcon));
  ASSERT_NE(icon, nullptr);
  Canvas canvas(40, 40);
  canvas.Fill(kGrey);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 4, 3, icon));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(canvas.At(x + 4, y + 3), BigIconOverGrey(x, y)) << x << "," << y;
  // Drawn at x = 4 and 32 wide, the icon covers columns 4 to 35, so 3 and 36 are its untouched
  // neighbours.
  EXPECT_EQ(canvas.At(3, 3), kGrey);
  EXPECT_EQ(canvas.At(36, 3), kGrey);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(GetObjectType(icon), 0u) << "icons are no GDI object type";
}

TEST_F(Icons, LoadImageChoosesTheSizeAndHonoursTheMask) {
  Canvas canvas(16, 16);
  // Counted after the canvas exists, so that the canvas's own objects do not show up as a
  // difference.
  const std::size_t before = machine_->Get<platform::GdiObjects>().LiveCount();
  auto small = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kIcon), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(small, nullptr);
  canvas.Fill(kGrey);
  DrawIcon(canvas.dc(), 0, 0, small);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The small entry has its own pattern, which tells it from a shrunken large one: at (3, 4) i
      // is 7, so green is 143 and red 112. Columns 12 to 15 are masked out and stay grey.
      const int i = (x + y) % 16;
      const Pixel colour{7, static_cast<BYTE>(255 - i * 16), static_cast<BYTE>(i * 16), 255};
      ASSERT_EQ(canvas.At(x, y), x >= 12 ? kGrey : colour) << x << "," << y;
    }
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_EQ(machine_->Get<platform::GdiObjects>().LiveCount(), before);

  // A size between the entries comes from the larger one, scaled down.
  auto scaled = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kIcon), IMAGE_ICON, 24, 24, 0));
  ASSERT_NE(scaled, nullptr);
  Canvas big(24, 24);
  big.Fill(kGrey);
  DrawIcon(big.dc(), 0, 0, scaled);
  // 23 * 32 / 24 is 30 in whole numbers, so the last pixel should show the large entry's pixel
  // (30, 30).
  EXPECT_EQ(big.At(23, 23), BigIconOverGrey(23 * 32 / 24, 23 * 32 / 24));
  DestroyIcon(scaled);
}

// The machine's own icons: opaque inside their shape in its colour, the corners left as they were,
// the mark in the middle, at any size asked for.
TEST_F(Icons, SystemIconsShowTheirShapeColourAndMark) {
  const Pixel kRed{32, 32, 208, 255}, kBlue{200, 96, 32, 255}, kYellow{32, 200, 248, 255}, kWhite{255, 255, 255, 255};
  const Pixel kBlack{0, 0, 0, 255};
  struct Case {
    LPCWSTR name;
    Pixel back;    // low on the left, clear of the mark
    Pixel centre;  // white: a drawn mark covering the middle; glyph marks are checked below
  };
  const Case cases[] = {{IDI_ERROR, kRed, kWhite}, {IDI_QUESTION, kBlue, kBlue}, {IDI_WARNING, kYellow, kYellow},
                        {IDI_INFORMATION, kBlue, kBlue}, {IDI_APPLICATION, kWhite, kWhite}};
  // 32 is the size LoadIconW gives; 40 shows that the drawing scales.
  for (int size : {32, 40}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << size << " " << reinterpret_cast<ULONG_PTR>(c.name));
      auto icon = static_cast<HICON>(LoadImageW(nullptr, c.name, IMAGE_ICON, size, size, 0));
      ASSERT_NE(icon, nullptr);
      Canvas canvas(size, size);
      canvas.Fill(kGrey);
      ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
      EXPECT_EQ(canvas.At(0, 0), kGrey);
      EXPECT_EQ(canvas.At(size - 1, 0), kGrey);
      // The sample point scales with the icon: (8, 27) at size 32 and (10, 33) at size 40.
      EXPECT_EQ(canvas.At(size / 4, size * 27 / 32), c.back);
      if (c.centre == kWhite) {
        EXPECT_EQ(canvas.At(size / 2, size / 2), c.centre);
      }
      DestroyIcon(icon);
    }
  }
  // The marks that are glyphs: ink near the mark colour in the middle columns.
  for (const auto& [name, mark] : {std::pair{IDI_QUESTION, kWhite}, std::pair{IDI_WARNING, kBlack}, std::pair{IDI_INFORMATION, kWhite}}) {
    HICON icon = LoadIconW(nullptr, name);
    Canvas canvas(32, 32);
    DrawIcon(canvas.dc(), 0, 0, icon);
    bool found = false;
    // Within 40 on every channel leaves room for soft glyph edges, yet grey 200 is 55 away from
    // white and neither the blue nor the yellow body can pass for its mark.
    auto near = [](BYTE a, BYTE b) { return std::abs(a - b) < 40; };
    for (int y = 0; y < 32; ++y)
      for (int x = 14; x <= 17; ++x) {
        const Pixel p = canvas.At(x, y);
        found = found || (near(p.r, mark.r) && near(p.g, mark.g) && near(p.b, mark.b));
      }
    EXPECT_TRUE(found) << reinterpret_cast<ULONG_PTR>(name);
  }
  const HICON hand = LoadIconW(nullptr, IDI_HAND);
  ASSERT_NE(hand, nullptr);
  // Taken after the first load, so the count should stay the same through both the destroy and the
  // second load.
  const std::size_t live = machine_->Get<platform::GdiObjects>().LiveCount();
  EXPECT_TRUE(DestroyIcon(hand));
  EXPECT_EQ(LoadIconW(nullptr, IDI_HAND), hand) << "one shared icon, which destroying leaves alone";
  EXPECT_EQ(machine_->Get<platform::GdiObjects>().LiveCount(), live);
}

TEST_F(Icons, SystemCursorsAreSharedAndSetCursorKeepsTheShape) {
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(hand, arrow);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), hand);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  // SetCursor returns the shape it replaces, and a new machine has none yet.
  EXPECT_EQ(SetCursor(hand), nullptr);
  EXPECT_EQ(GetCursor(), hand);
  EXPECT_EQ(machine_->Get<platform::Input>().Cursor(), hand);
  EXPECT_EQ(SetCursor(arrow), hand);
  EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(Icons, MissingIconsAndBadHandlesFail) {
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
  // The number exists as an icon but not as a bitmap: the type is part of the lookup.
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(kIcon), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_FALSE(DestroyIcon(nullptr));
  HBRUSH brush = CreateSolidBrush(0);
  // A live handle of another kind is refused, and the brush is still deleted as a brush
  // afterwards.
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(brush)));
  DeleteObject(brush);
  Canvas canvas(2, 2);
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, nullptr));
}

}  // namespace
