/*
 * Checks the font and device context wrappers on a test machine, by reading back font heights,
 * pixels and previously selected objects. The first test converts point sizes at several
 * resolutions. The second draws between memory contexts, swaps bitmaps, palettes and fonts in and
 * out, and ends by comparing the number of live drawing objects with the number at its start.
 */
#include <gtest/gtest.h>

#include "afx/CDC.h"
#include "afx/CWnd.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"

namespace {

TEST(CFont, PointFontsAreTenthsOfAPointAtTheScreensResolution) {
  platform::TestMachine machine;
  struct Case {
    int dpi;
    int tenths;
    LONG height;
  };
  // The height is tenths times dpi over 720, rounded to the nearest: 125 at 96 dpi gives 16.67, so
  // 17, and 100 gives 13.33, so 13. The minus sign asks for character height rather than cell
  // height.
  const Case cases[] = {{96, 125, -17}, {120, 125, -21}, {144, 125, -25}, {96, 100, -13}, {120, 100, -17},
                        {144, 80, -16}};
  for (const Case& c : cases) {
    machine->Get<platform::Screen>().SetDpi(c.dpi);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(c.tenths, u"Trebuchet ms"));
    LOGFONTW log{};
    font.GetLogFont(&log);
    EXPECT_EQ(log.lfHeight, c.height) << c.dpi << " dpi, " << c.tenths << " tenths";
    EXPECT_EQ(std::u16string(log.lfFaceName), u"Trebuchet ms");
  }
}

TEST(CDC, DrawsThroughItsHandleAndLetsItsObjectsGo) {
  platform::TestMachine machine;
  auto& objects = machine->Get<platform::GdiObjects>();
  const std::size_t before = objects.LiveCount();
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(dc.m_hAttribDC, dc.m_hDC);
    EXPECT_FALSE(dc.IsPrinting());
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 4));
    CBitmap* old = dc.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_NE(old->m_hObject, bitmap.m_hObject);
    const CRect area(2, 1, 6, 3);
    dc.FillSolidRect(area, RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(10, 20, 30));
    // The right edge is exclusive: the area covers x from 2 to 5, so x = 6 keeps the bitmap's
    // initial black.
    EXPECT_EQ(dc.GetPixel(6, 1), RGB(0, 0, 0));

    CDC copy;
    ASSERT_TRUE(copy.CreateCompatibleDC(&dc));
    CBitmap loaded;
    EXPECT_FALSE(loaded.LoadBitmap(301u));
    ASSERT_TRUE(loaded.LoadBitmap(300u));
    BITMAP described{};
    loaded.GetBitmap(&described);
    EXPECT_EQ(described.bmWidth, 5);
    copy.SelectObject(&loaded);
    EXPECT_EQ(copy.GetPixel(1, 0), RGB(16, 239, 9)) << "colour 1 of the table";

    // Palettes change nothing on a 32-bit screen, yet keep what was selected.
    LOGPALETTE log{0x300, 1, {{1, 2, 3, 0}}};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&log));
    EXPECT_EQ(palette.GetEntryCount(), 1);
    CPalette* oldPalette = copy.SelectPalette(&palette, FALSE);
    ASSERT_NE(oldPalette, nullptr);
    EXPECT_EQ(copy.RealizePalette(), 0u);
    // Selecting returns the object that was in the context before, so putting the old palette back
    // hands out the test's own.
    EXPECT_EQ(copy.SelectPalette(oldPalette, TRUE)->m_hObject, palette.m_hObject);
    EXPECT_EQ(copy.SetStretchBltMode(COLORONCOLOR), BLACKONWHITE);

    CBitmap target;
    ASSERT_TRUE(target.CreateCompatibleBitmap(&dc, 8, 4));
    copy.SelectObject(&target);
    ASSERT_TRUE(copy.BitBlt(0, 0, 8, 4, &dc, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.GetPixel(5, 2), RGB(10, 20, 30));
    // Locals are destroyed in reverse order, `target` before `copy`, so the bitmap has to leave
    // the context here to be deletable.
    copy.SelectObject(CBitmap::FromHandle(objects.DefaultBitmap()));

    CFont font;
    font.CreatePointFont(100, u"MS Shell Dlg", &dc);
    CFont* oldFont = dc.SelectObject(&font);
    EXPECT_EQ(dc.SelectObject(oldFont)->m_hObject, font.m_hObject);
    EXPECT_GT(dc.GetTextExtent(CString(u"Volume")).cx, 0);
    dc.SelectObject(old);
    CWnd::DeleteTempMap();  // temporary wrappers never delete their handles
  }
  EXPECT_EQ(objects.LiveCount(), before);
}

}  // namespace
