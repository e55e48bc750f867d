/*
 * Checks pictures on script-made pages by comparing window rectangles and screenshot pixels with
 * values computed from the test pictures. A test shows a page script, finds the picture windows by
 * code, takes a shot and compares each area with a colour function. The parameterized tests run at
 * two screen resolutions and cover masks, page backgrounds, high contrast and drawing without
 * DrawDib. The last test covers pictures that fail to load and the release of DrawDib handles.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/vfw/DrawDibs.h"
#include "registration/kit/HgDibWind.h"
#include "registration/kit/HgRegPage.h"
#include "registration/kit/tests/KitFixture.h"
#include "registration/kit/tests/KitPictures.h"

namespace {

using kittest::KitPicture;

// The bytes of a picture the build wrote.
std::string BitmapFile(const std::string& name) {
  // Binary mode keeps the bytes unchanged. A missing file gives an empty string, so a wrong name
  // shows up later as a picture that does not load.
  std::ifstream in(std::string(KIT_BITMAP_DIR) + "/" + name + ".bmp", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The test parameter is the screen's DPI; the expected rectangles are derived from it through the
// fixture's Scaled.
class Graphics : public kittest::KitPictureFixture {
 protected:
  // The window's rectangle in its page.
  static CRect Placement(HgWind* graphic) {
    RECT rect{};
    graphic->GetRect(rect);
    return CRect(rect);
  }
  // Where a picture of that size at (x, y) lands, scaled.
  CRect Scaled(int x, int y, const KitPicture& picture) const {
    // Corner and size are scaled separately and then added, since scaling the far edge in one go
    // could round to a different pixel.
    return CRect(KitPictureFixture::Scaled(x), KitPictureFixture::Scaled(y),
                 KitPictureFixture::Scaled(x) + KitPictureFixture::Scaled(picture.width),
                 KitPictureFixture::Scaled(y) + KitPictureFixture::Scaled(picture.height));
  }
  // The picture stretched by the nearest pixel to the area, the page's colour where its mask is
  // white.
  static auto Stretched(const KitPicture& picture, const CRect& area, COLORREF page) {
    // Captures by value, so the returned function keeps its own copies of picture, area and colour
    // after this call ends. The area must not be empty, because its width and height are divisors.
    return [=](int x, int y) {
      // Integer division picks the source pixel: for a picture 100 wide shown 125 wide, x = 124
      // gives 99, the last column.
      const int sx = x * picture.width / area.Width();
      const int sy = y * picture.height / area.Height();
      // A picture without a mask has no transparent function, so this is tested before the call.
      if (picture.transparent != nullptr && picture.transparent(sx, sy)) return page;
      return picture.colour(sx, sy);
    };
  }
};

TEST_P(Graphics, PicturesOnAPageWithItsBackgroundAtTheScreensDpi) {
  // The file and its <PICS> replacement must be in place before Show, which creates the page and
  // its pictures.
  kittest::PlantFile(u"C:\\Pictures\\logo.bmp", BitmapFile("LOGO"));
  fields_[u"<PICS>\\logo.bmp"] = u"C:\\Pictures\\logo.bmp";
  Show(u">ACCESSIBILITY -all, +scaling\r\n"
       u">SETPAGEBACKGROUND TOP 0\r\n"
       u">SETPAGECOLOR 255 255 255\r\n"
       u">PAGE -PG1 0 0 616 480 1201 Page\r\n"
       u">GRAPHIC -LG1 515 25 0 LOGO Logo\r\n"
       u">GRAPHIC -FL1 300 300 0 FILE:<PICS>\\logo.bmp\r\n"
       u">GRAPHIC -MK1 100 200 0 MASKED\r\n");
  auto* logo = Find<HgDibWind>("-LG1");
  auto* file = Find<HgDibWind>("-FL1");
  auto* masked = Find<HgDibWind>("-MK1");
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(masked, nullptr);
  const CRect logoRect = Scaled(515, 25, kittest::kLogo);
  const CRect fileRect = Scaled(300, 300, kittest::kLogo);
  const CRect maskedRect = Scaled(100, 200, kittest::kMasked);
  EXPECT_EQ(Placement(logo), logoRect);  // (643, 31) at 120 DPI
  EXPECT_EQ(Placement(file), fileRect);
  EXPECT_EQ(Placement(masked), maskedRect);
  EXPECT_EQ(static_cast<HgWind*>(logo)->GetDlgCtrlID(), 333);
  // The window is visible but disabled, so it takes no mouse or keyboard input.
  EXPECT_EQ(logo->GetStyle() & (WS_CHILD | WS_VISIBLE | WS_DISABLED),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_DISABLED));
  WCHAR text[16] = {};
  EXPECT_EQ(std::u16string(text, logo->GetText(text, 16)), u"Logo");
  EXPECT_FALSE(logo->Dib().HasMask());
  EXPECT_TRUE(masked->Dib().HasMask());
  EXPECT_TRUE(masked->Dib().UsesDrawDib());

  // The DPI in the name keeps the shots of the two runs apart.
  const auto shot = Shot("graphics-" + std::to_string(GetParam()));
  const CRect top = Scaled(0, 0, kittest::kTop);
  ExpectPixels(shot, top, Stretched(kittest::kTop, top, 0));
  const COLORREF white = RGB(255, 255, 255);
  const auto page = [&](int x, int y) {
    // -1 marks pixels covered by a picture, which are compared separately below. It cannot clash
    // with a real colour, as RGB leaves the top byte zero.
    for (const CRect& r : {logoRect, fileRect, maskedRect})
      if (r.PtInRect(CPoint(x, y))) return COLORREF(-1);
    return white;
  };
  // White below the background bitmap, but where the pictures are.
  for (int y = top.bottom; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      const COLORREF want = page(x, y);
      const platform::Bgra p = shot.At(x, y);
      if (want != COLORREF(-1) && RGB(p.r, p.g, p.b) != want) {
        ADD_FAILURE() << "page pixel " << x << "," << y;
        // Ends the outer loop as well, so a wrong page reports its first bad pixel and not
        // thousands.
        y = shot.Height();
        break;
      }
    }
  ExpectPixels(shot, logoRect, Stretched(kittest::kLogo, logoRect, white));
  ExpectPixels(shot, fileRect, Stretched(kittest::kLogo, fileRect, white));
  ExpectPixels(shot, maskedRect, Stretched(kittest::kMasked, maskedRect, white));
}

TEST_P(Graphics, HighContrastEmptiesFlaggedPicturesAndPagesUntilItEnds) {
  Show(u">ACCESSIBILITY -all, +scaling, +contrast\r\n"
       u">SETPAGEBACKGROUND TOP 0x2\r\n"
       u">SETPAGECOLOR 255 255 255\r\n"
       u">PAGE -PG1 0 0 616 480 1201 Page\r\n"
       u">GRAPHIC -HC1 515 25 2 LOGO\r\n"
       u">GRAPHIC -KP1 300 300 0 LOGO\r\n");
  auto* flagged = Find<HgDibWind>("-HC1");
  auto* kept = Find<HgDibWind>("-KP1");
  ASSERT_NE(flagged, nullptr);
  ASSERT_NE(kept, nullptr);
  const CRect flaggedRect = Scaled(515, 25, kittest::kLogo);
  const CRect keptRect = Scaled(300, 300, kittest::kLogo);
  const std::string dpi = std::to_string(GetParam());
  // The order matters: the system setting changes first, Refresh reads it, the pictures then adapt
  // to it, and the redraw makes the next shot show the result.
  auto switchContrast = [&](bool on) {
    machine_->Get<platform::Screen>().SetHighContrast(on);
    AccessibilitySettings::Get().Refresh();
    for (HgWind* node : {static_cast<HgWind*>(flagged), static_cast<HgWind*>(kept)}) node->UpdateColors();
    controller_->Dialog().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  };

  switchContrast(true);
  // The flagged picture shrinks to an empty rectangle at its own corner, while the unflagged one
  // keeps its size.
  EXPECT_EQ(Placement(flagged), CRect(flaggedRect.TopLeft(), flaggedRect.TopLeft()));
  EXPECT_EQ(Placement(kept), keptRect);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const auto contrast = Shot("graphics-contrast-" + dpi);
  // This strip spans both the background bitmap and the emptied picture, so the button face colour
  // throughout shows that neither is drawn.
  ExpectPixels(contrast, CRect(0, 0, contrast.Width(), keptRect.top), [&](int, int) { return face; });
  ExpectPixels(contrast, keptRect, Stretched(kittest::kLogo, keptRect, face));

  switchContrast(false);
  // The size comes back without the page being shown again.
  EXPECT_EQ(Placement(flagged), flaggedRect);
  const auto normal = Shot("graphics-contrast-off-" + dpi);
  ExpectPixels(normal, flaggedRect, Stretched(kittest::kLogo, flaggedRect, 0));
  const CRect top = Scaled(0, 0, kittest::kTop);
  ExpectPixels(normal, top, Stretched(kittest::kTop, top, 0));
}

// Without the system version DrawDib is not used: the picture is copied at its own size into its
// (scaled) window, and no mask applies.
TEST_P(Graphics, WithoutTheSystemVersionPicturesAreCopiedUnstretched) {
  // Has to precede Show, because the pictures are loaded while the page is made.
  machine_->SetVersionQueryFails(true);
  Show(u">ACCESSIBILITY -all, +scaling\r\n>SETPAGECOLOR 255 255 255\r\n>PAGE -PG1 0 0 616 480 1201 Page\r\n"
       u">GRAPHIC -LG1 515 25 0 LOGO\r\n>GRAPHIC -MK1 100 200 0 MASKED\r\n");
  auto* logo = Find<HgDibWind>("-LG1");
  auto* masked = Find<HgDibWind>("-MK1");
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(masked, nullptr);
  EXPECT_FALSE(logo->Dib().UsesDrawDib());
  const CRect logoRect = Scaled(515, 25, kittest::kLogo);
  EXPECT_EQ(Placement(logo), logoRect);
  const auto shot = Shot("graphics-no-drawdib-" + std::to_string(GetParam()));
  // Rows count from the picture's bottom: a taller window shows it at its bottom.
  const int offset = logoRect.Height() - kittest::kLogo.height;
  ExpectPixels(shot, logoRect, [&](int x, int y) {
    if (x >= kittest::kLogo.width || y < offset) return RGB(255, 255, 255);
    return kittest::kLogo.colour(x, y - offset);
  });
  const CRect maskedRect = Scaled(100, 200, kittest::kMasked);
  const int maskedOffset = maskedRect.Height() - kittest::kMasked.height;
  ExpectPixels(shot, maskedRect, [&](int x, int y) {
    if (x >= kittest::kMasked.width || y < maskedOffset) return RGB(255, 255, 255);
    return kittest::kMasked.colour(x, y - maskedOffset);
  });
}

using GraphicLoads = kittest::KitFixture;

TEST_F(GraphicLoads, PicturesThatDoNotLoadLeaveEmptyWindows) {
  kittest::PlantFile(u"C:\\Pictures\\text.bmp", "BA not a bitmap at all, just text");
  // A real picture cut after 200 bytes: it starts like a bitmap, but the rest of its data is
  // missing.
  kittest::PlantFile(u"C:\\Pictures\\cut.bmp", BitmapFile("LOGO").substr(0, 200));
  Show(u">PAGE -PG1 0 0 616 480 1201 Page\r\n"
       u">GRAPHIC -NO1 10 10 0 NOSUCH\r\n"
       u">GRAPHIC -NO2 10 50 0 file:C:\\Pictures\\missing.bmp\r\n"
       u">GRAPHIC -NO3 10 90 0 file:C:\\Pictures\\text.bmp\r\n"
       u">GRAPHIC -NO4 10 130 0 file:C:\\Pictures\\cut.bmp\r\n");
  for (const char* code : {"-NO1", "-NO2", "-NO3", "-NO4"}) {
    SCOPED_TRACE(code);
    auto* graphic = Find<HgDibWind>(code);
    // A failed load still leaves a window that can be found by its code; it just has no size.
    ASSERT_NE(graphic, nullptr);
    EXPECT_FALSE(graphic->Dib().IsLoaded());
    RECT rect{};
    graphic->GetRect(rect);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);
  }
  // DrawDib refusing to open fails the load.
  machine_->Get<platform::DrawDibs>().FailOpen(true);
  CDIB dib;
  EXPECT_FALSE(dib.LoadFromResource(u"LOGO"));
  EXPECT_FALSE(dib.IsLoaded());
  machine_->Get<platform::DrawDibs>().FailOpen(false);
  // The same object can load again after a failure.
  EXPECT_TRUE(dib.LoadFromResource(u"LOGO"));
  // A count of 1 also shows that neither the refused attempt nor the failed pictures on the page
  // left a DrawDib handle open.
  EXPECT_EQ(machine_->Get<platform::DrawDibs>().OpenCount(), 1u);
  dib.Free();
  EXPECT_EQ(machine_->Get<platform::DrawDibs>().OpenCount(), 0u);
}

// At 96 DPI pictures keep their size; at 120 they grow by a quarter, which exercises the
// stretching.
INSTANTIATE_TEST_SUITE_P(Dpi, Graphics, ::testing::Values(96, 120));

}  // namespace
