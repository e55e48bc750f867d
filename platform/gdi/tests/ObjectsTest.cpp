/*
 * Exercises the life of GDI objects through the Win32 calls: creation, selection, deletion, and
 * the errors for wrong handles or arguments. The tests take LiveCount at the start and compare
 * with it later, so a leaked object shows as a difference. Bitmaps, DIB sections and palettes are
 * also read back to check their layout, and DCs are checked for resolution and for the mapping
 * from logical to device units. Selection matters throughout, since a selected bitmap can be
 * neither deleted nor put into a second DC.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using gditest::Canvas;
using gditest::Pixel;

class GdiObjectsTest : public ::testing::Test {
 protected:
  // Meant for comparing with an earlier count rather than with a fixed number.
  std::size_t Live() { return machine_->Get<platform::GdiObjects>().LiveCount(); }
  platform::TestMachine machine_;
};

TEST_F(GdiObjectsTest, ObjectsAreCountedUntilDeletedAndSelectedBitmapsStay) {
  const std::size_t before = Live();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 3);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // The DC, the bitmap and the brush make three; the bitmap a new memory DC starts with is not
  // counted.
  EXPECT_EQ(Live(), before + 3);

  HGDIOBJ old = SelectObject(dc, bitmap);
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(DeleteObject(bitmap)) << "a bitmap selected into a DC is not deleted";
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a bitmap is in one DC at a time";
  DeleteDC(other);
  // Selecting the old bitmap frees this one from the DC, after which deleting it works. The
  // refused deletion above did it no harm.
  EXPECT_EQ(SelectObject(dc, old), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))) << "stock objects ignore deletion";
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(Live(), before);
  // A deleted handle is dead: a second deletion fails and its type reads as 0.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), 0u);
}

TEST_F(GdiObjectsTest, CompatibleBitmapIsZeroFilled32BitAndDescribed) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 5, 2);
  BITMAP description{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmWidth, 5);
  EXPECT_EQ(description.bmHeight, 2);
  EXPECT_EQ(description.bmBitsPixel, 32);
  // Five pixels of four bytes make 20 bytes a row.
  EXPECT_EQ(description.bmWidthBytes, 20);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), RGB(0, 0, 0));
  // Column 5 is one past the last, and reading outside the bitmap gives CLR_INVALID rather than a
  // colour.
  EXPECT_EQ(GetPixel(dc, 5, 0), CLR_INVALID);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// A 44-byte header (a header and one colour) as image loaders pass it, bottom-up: SetDIBits
// lines are counted from the bottom of the picture.
TEST_F(GdiObjectsTest, DibSectionWith44ByteHeaderFilledBySetDIBitsReadsBackBottomUp) {
  constexpr int kWidth = 2;
  constexpr int kHeight = 3;
  BITMAPINFO info{};
  // The positive height makes the rows bottom-up, and the image size is 2 * 3 * 4 = 24 bytes.
  info.bmiHeader = BITMAPINFOHEADER{44, kWidth, kHeight, 1, 32, BI_RGB, kWidth * kHeight * 4, 3200, 3200, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  // Buffer row r (from the start) holds value 10 * r + x in blue.
  std::array<BYTE, kWidth * kHeight * 4> buffer{};
  for (int r = 0; r < kHeight; ++r)
    for (int x = 0; x < kWidth; ++x) {
      buffer[(r * kWidth + x) * 4] = static_cast<BYTE>(10 * r + x);
      // The fourth byte is not part of a COLORREF, so GetPixel cannot show it; the memcmp below
      // checks that it is kept.
      buffer[(r * kWidth + x) * 4 + 3] = 0x80;
    }
  EXPECT_EQ(SetDIBits(dc, dib, 0, kHeight, buffer.data(), &info, DIB_RGB_COLORS), kHeight);
  EXPECT_EQ(std::memcmp(bits, buffer.data(), buffer.size()), 0) << "the section's memory is the caller's bottom-up rows";
  SelectObject(dc, dib);
  // The top line on screen is the last row in the buffer: at y = 0 the blue value is 10 * 2 + x,
  // so 20 and 21.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      EXPECT_EQ(GetPixel(dc, x, y), RGB(0, 0, 10 * (kHeight - 1 - y) + x)) << x << "," << y;
  BITMAP description{};
  GetObjectW(dib, sizeof description, &description);
  EXPECT_EQ(description.bmBits, bits);
  // The DC goes first because the section is still selected into it, and a selected bitmap would
  // not be deleted.
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST_F(GdiObjectsTest, DibSectionRefusesHeadersItCannotHold) {
  struct Case {
    const char* what;
    DWORD size;
    WORD bits;
    DWORD compression;
    LONG width;
    LONG height;
  };
  // Each case spoils one thing in an otherwise good header. The sizes 39 and 125 lie just outside
  // the accepted 40 to 124, and the last case would need 2^42 bytes of pixels.
  const Case cases[] = {
      {"header too small", 39, 32, BI_RGB, 4, 4}, {"header too large", 125, 32, BI_RGB, 4, 4},
      {"24 bits", 40, 24, BI_RGB, 4, 4},        {"compressed", 40, 32, 3, 4, 4},
      {"no width", 40, 32, BI_RGB, 0, 4},       {"no height", 40, 32, BI_RGB, 4, 0},
      {"impossible size", 40, 32, BI_RGB, 1 << 20, 1 << 20},
  };
  for (const Case& c : cases) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{c.size, c.width, c.height, 1, c.bits, c.compression, 0, 0, 0, 0, 0};
    // Starts as a non-null value, so the check below proves that a failed call clears the caller's
    // pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
  BITMAPINFO largest{};
  // The largest accepted header, with a negative height for top-down rows and no pointer asked
  // for.
  largest.bmiHeader = BITMAPINFOHEADER{124, 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP dib = CreateDIBSection(nullptr, &largest, DIB_RGB_COLORS, nullptr, nullptr, 0);
  EXPECT_NE(dib, nullptr);
  DeleteObject(dib);
}

TEST_F(GdiObjectsTest, DeviceCapsFollowTheScreenAndMappingMovesTheOrigin) {
  // Set before the DC is made, so the DC has to report the screen's value instead of a built-in
  // one.
  machine_->Get<platform::Screen>().SetDpi(120);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  HDC copy = CreateCompatibleDC(dc);
  EXPECT_EQ(GetDeviceCaps(copy, LOGPIXELSX), 120);
  DeleteDC(copy);

  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
  SIZE extent{};
  EXPECT_TRUE(SetWindowExtEx(dc, 5, 5, &extent));
  GetWindowExtEx(dc, &extent);
  EXPECT_EQ(extent.cx, 1) << "MM_TEXT keeps 1:1 extents";
  SetWindowOrgEx(dc, 10, 20, nullptr);
  SetViewportOrgEx(dc, 1, 2, nullptr);
  POINT p{15, 25};
  // Logical to device takes away the window origin and adds the viewport origin: 15 - 10 + 1 = 6
  // and 25 - 20 + 2 = 7. DPtoLP undoes it exactly.
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 7);
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 25);
  DeleteDC(dc);
}

TEST_F(GdiObjectsTest, ClipBoxIsTheBitmapInLogicalUnits) {
  Canvas canvas(30, 20);
  SetWindowOrgEx(canvas.dc(), 5, 6, nullptr);
  RECT box{};
  // The box is the whole bitmap moved by the window origin: 5 + 30 = 35 on the right and 6 + 20 =
  // 26 at the bottom.
  EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 6);
  EXPECT_EQ(box.right, 35);
  EXPECT_EQ(box.bottom, 26);
  // Drawing follows the origin: logical (5, 6) is the bitmap's first pixel.
  RECT r{5, 6, 6, 7};
  // A RECT leaves out its right and bottom edges, so this one covers a single pixel.
  FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(canvas.At(0, 0), (Pixel{255, 255, 255, 0}));
}

// A LOGPALETTE followed by its further entries, as callers build one.
std::vector<BYTE> LogPalette(WORD version, int entries) {
  // LOGPALETTE already holds one entry, so room is added for the others; max keeps the size from
  // going negative when there are none.
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<std::size_t>(std::max(entries - 1, 0)));
  auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
  log->palVersion = version;
  log->palNumEntries = static_cast<WORD>(entries);
  for (int i = 0; i < entries; ++i)
    log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
  return bytes;
}

TEST_F(GdiObjectsTest, PalettesHoldUpTo256EntriesAndSelectButRealizeNothing) {
  const std::size_t before = Live();
  std::vector<BYTE> full = LogPalette(0x300, 256);
  const HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(full.data()));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetObjectType(palette), OBJ_PAL);
  WORD count = 0;
  // For a palette GetObjectW gives just the number of entries, as a WORD, hence the 2 bytes.
  EXPECT_EQ(GetObjectW(palette, sizeof(count), &count), 2);
  EXPECT_EQ(count, 256);
  PALETTEENTRY last[2]{};
  // Five entries are asked for from 254 on, but only 254 and 255 exist. The call returns 2 and so
  // stays within the array.
  EXPECT_EQ(GetPaletteEntries(palette, 254, 5, last), 2u);
  EXPECT_EQ(last[1].peRed, 255);
  EXPECT_EQ(last[1].peGreen, 0);

  // One entry too many, none at all, and a version other than 0x300 are refused.
  for (const auto& [version, entries] : {std::pair<WORD, int>{0x300, 257}, {0x300, 0}, {0x200, 4}}) {
    std::vector<BYTE> refused = LogPalette(version, entries);
    EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(refused.data())), nullptr) << version << " " << entries;
  }
  EXPECT_EQ(CreatePalette(nullptr), nullptr);

  Canvas canvas(2, 2);
  const HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // With no buffer the call returns the palette's total number of entries.
  EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
  EXPECT_EQ(SelectPalette(canvas.dc(), palette, FALSE), stock);
  EXPECT_EQ(RealizePalette(canvas.dc()), 0u);
  // Puts the stock palette back and returns the test's own, which can then be deleted.
  EXPECT_EQ(SelectPalette(canvas.dc(), stock, TRUE), palette);
  // A valid handle of the wrong type is refused like a bad one.
  EXPECT_EQ(SelectPalette(canvas.dc(), reinterpret_cast<HPALETTE>(GetStockObject(WHITE_BRUSH)), FALSE), nullptr);
  EXPECT_EQ(RealizePalette(reinterpret_cast<HDC>(0x1234)), GDI_ERROR);
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_EQ(Live(), before + 2) << "the canvas's DC and bitmap";
}

TEST_F(GdiObjectsTest, BadHandlesFail) {
  // A value that no create call returned, so each function below has to notice it and answer with
  // its own failure value.
  HDC bogus = reinterpret_cast<HDC>(0x1234);
  EXPECT_EQ(SelectObject(bogus, GetStockObject(WHITE_BRUSH)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DeleteDC(bogus));
  EXPECT_EQ(GetPixel(bogus, 0, 0), CLR_INVALID);
  EXPECT_EQ(CreateCompatibleDC(bogus), nullptr);
  EXPECT_EQ(GetObjectW(bogus, 0, nullptr), 0);
}

}  // namespace
