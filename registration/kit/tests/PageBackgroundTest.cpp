/*
 * Draws page backgrounds on a real window and compares every pixel of the result with a computed
 * colour, at two DPI values. Each test may make a bitmap and set high contrast, then Draw paints a
 * known ground, calls DrawPageBackground and returns the window's screenshot after a trip through
 * a PNG file. ExpectPixels then asks the test's own function for the colour wanted at each point.
 * The accessibility settings are shared by the process, so the fixture clears their flags before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "afx/CWnd.h"
#include "platform/gdi/PngImage.h"
#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/PageBackground.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
// The ground has blue 30 and the page colour blue 10, while the bitmap's pixels all have blue 200,
// so the three cannot be mistaken for one another.
constexpr COLORREF kUntouched = RGB(90, 60, 30);
constexpr COLORREF kPageColour = RGB(250, 240, 10);

// A picture the test draws: a distinct colour per pixel.
COLORREF SourceColour(int x, int y) { return RGB(static_cast<BYTE>(30 * x + 5), static_cast<BYTE>(50 * y + 5), 200); }

class PageBackgrounds : public ::testing::TestWithParam<int> {
 protected:
  PageBackgrounds() {
    // The DPI is set before the settings are refreshed and the window is created, so both start
    // out under the test's value.
    machine_->Get<platform::Screen>().SetDpi(GetParam());
    settings_.ModifyFlags(0, 0xFFFFFFFF);
    settings_.Refresh();
    window_.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, nullptr, 0);
  }
  ~PageBackgrounds() override {
    settings_.ModifyFlags(0, 0xFFFFFFFF);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }

  // Make at most one bitmap per test, since the destructor deletes only the handle held last.
  // Source colours stay distinct up to 9 columns and 6 rows; beyond that the byte values wrap
  // around.
  void MakeBitmap(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    auto* pixels = static_cast<BYTE*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Rows of 32-bit pixels need no padding, and the negative height puts row 0 first, so the
        // offset is plain. The bytes are stored as blue, green, red.
        BYTE* p = pixels + (y * width + x) * 4;
        const COLORREF c = SourceColour(x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
        p[3] = 0;
      }
  }

  // Draws on the window over a client area of its own colour; the screenshot of the window, read back by libpng.
  platform::PngImage Draw(const std::string& name, DWORD flags, const COLORREF* colour) {
    HDC dc = GetDC(window_.m_hWnd);
    const RECT client{0, 0, kWidth, kHeight};
    // Filling with the ground first makes any pixel that the drawing leaves alone show up as
    // kUntouched.
    HBRUSH ground = CreateSolidBrush(kUntouched);
    FillRect(dc, &client, ground);
    DeleteObject(ground);
    EXPECT_EQ(DrawPageBackground(dc, bitmap_, flags, colour, client), 1);
    ReleaseDC(window_.m_hWnd, dc);

    const auto path = machine_.Folder() / ("page-" + name + "-" + std::to_string(GetParam()) + ".png");
    EXPECT_TRUE(platform::Screenshot::WritePng(platform::Screenshot::Window(window_.m_hWnd), path));
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = platform::DecodePng(bytes);
    EXPECT_TRUE(image.has_value());
    // If decoding fails, the empty image fails the size check in ExpectPixels before any pixel is
    // read.
    return image.value_or(platform::PngImage{});
  }

  // Compares every pixel with the colour the test expects there; stops at the first difference.
  template <class Expected>
  static void ExpectPixels(const platform::PngImage& image, Expected expected) {
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const BYTE* p = image.rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
        const COLORREF want = expected(x, y);
        if (RGB(p[0], p[1], p[2]) != want) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p[0]) << " " << int(p[1]) << " " << int(p[2])
                        << ", expected " << int(GetRValue(want)) << " " << int(GetGValue(want)) << " "
                        << int(GetBValue(want));
          return;
        }
      }
  }

  void HighContrast(bool system, bool option) {
    machine_->Get<platform::Screen>().SetHighContrast(system);
    settings_.Refresh();
    // The option is set after the refresh, so it has the value asked for whatever the refresh does
    // to it. The first argument adds flags and the second removes them.
    settings_.ModifyFlags(option ? AccessibilitySettings::kContrast : 0, option ? 0 : AccessibilitySettings::kContrast);
  }

  platform::TestMachine machine_;
  AccessibilitySettings& settings_ = AccessibilitySettings::Get();
  CWnd window_;
  HBITMAP bitmap_ = nullptr;
};

TEST_P(PageBackgrounds, HighContrastWithItsFlagPaintsOnlyTheButtonFace) {
  const COLORREF classicFace = GetSysColor(COLOR_BTNFACE);
  MakeBitmap(4, 3);
  HighContrast(true, true);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // If both faces were equal, the test could not tell the high-contrast colour from the classic
  // one. The face is read again after the switch for the same reason.
  ASSERT_NE(face, classicFace);
  ExpectPixels(Draw("contrast", PageBackground::kContrastFace, &kPageColour), [&](int, int) { return face; });

  // Without the option, or without the system's high contrast, the bitmap is drawn.
  HighContrast(true, false);
  ExpectPixels(Draw("contrast-option-off", PageBackground::kContrastFace | PageBackground::kStretch, nullptr),
               [](int x, int y) { return SourceColour(x * 4 / kWidth, y * 3 / kHeight); });
}

TEST_P(PageBackgrounds, StretchedBitmapCoversTheRectangle) {
  MakeBitmap(3, 4);
  // Three columns over 200 pixels do not divide evenly: x = 66 gives 198 / 200 = 0 and x = 67
  // gives 201 / 200 = 1, so the second source column starts at 67.
  ExpectPixels(Draw("stretched", PageBackground::kStretch, &kPageColour),
               [](int x, int y) { return SourceColour(x * 3 / kWidth, y * 4 / kHeight); });
}

TEST_P(PageBackgrounds, BitmapAtItsScaledSizeWithTheColourBelow) {
  MakeBitmap(8, 4);
  settings_.ModifyFlags(AccessibilitySettings::kScaling, 0);
  // The 8 by 4 bitmap stays that size at 96 DPI and becomes 10 by 5 at 120. There, target columns
  // 0 and 1 both show source column 0, as 1 * 8 / 10 is 0.
  const int width = 8 * GetParam() / 96;
  const int height = 4 * GetParam() / 96;
  const auto expected = [&](COLORREF below) {
    return [=](int x, int y) {
      // The colour fills the full width, but only below the bitmap; the area to its right keeps
      // the ground.
      if (y >= height) return below;
      return x < width ? SourceColour(x * 8 / width, y * 4 / height) : kUntouched;
    };
  };
  ExpectPixels(Draw("own-size", 0, &kPageColour), expected(kPageColour));
  ExpectPixels(Draw("own-size-nothing-below", 0, nullptr), expected(kUntouched));
  // High contrast turns the colour below into the button face, not the bitmap.
  HighContrast(true, true);
  ExpectPixels(Draw("own-size-contrast", 0, &kPageColour), expected(GetSysColor(COLOR_BTNFACE)));
}

TEST_P(PageBackgrounds, ColourOnly) {
  // With no bitmap the colour covers the whole area, and with no colour either nothing is painted,
  // though Draw still expects 1. High contrast swaps the colour for the button face even without
  // kContrastFace. Only the null device context returns 0.
  ExpectPixels(Draw("colour", 0, &kPageColour), [](int, int) { return kPageColour; });
  ExpectPixels(Draw("nothing", PageBackground::kStretch, nullptr), [](int, int) { return kUntouched; });
  HighContrast(true, true);
  ExpectPixels(Draw("colour-contrast", 0, &kPageColour), [](int, int) { return GetSysColor(COLOR_BTNFACE); });
  EXPECT_EQ(DrawPageBackground(nullptr, nullptr, 0, &kPageColour, RECT{0, 0, 10, 10}), 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, PageBackgrounds, ::testing::Values(96, 120));

}  // namespace
