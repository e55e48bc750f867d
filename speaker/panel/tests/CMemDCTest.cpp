#include <gtest/gtest.h>

#include "afx/CDC.h"
#include "platform/machine/TestMachine.h"
#include "speaker/panel/CMemDC.h"
#include "win/gdi.h"

namespace {

// A 20 x 10 white picture to draw on.
class Target : public CDC {
 public:
  Target() {
    CreateCompatibleDC(nullptr);
    CDC screen;
    screen.Attach(GetDC(nullptr));
    picture.CreateCompatibleBitmap(&screen, 20, 10);
    ReleaseDC(nullptr, screen.Detach());
    old = SelectObject(&picture);
    FillSolidRect(CRect(0, 0, 20, 10), RGB(255, 255, 255));
  }
  ~Target() override { SelectObject(old); }
  void SetPrinting() { m_bPrinting = TRUE; }

  CBitmap picture;
  CBitmap* old;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(CMemDC, CopiesItsClearedPictureOpaquelyOnDestructionUnlessTheOwnerFlushes) {
  platform::TestMachine machine;
  Target target;
  {
    CMemDC off(&target);
    off.FillSolidRect(CRect(2, 2, 5, 4), RGB(10, 20, 30));
    EXPECT_EQ(target.GetPixel(3, 3), kWhite);  // nothing shows before the flush
  }
  EXPECT_EQ(target.GetPixel(3, 3), RGB(10, 20, 30));
  EXPECT_EQ(target.GetPixel(10, 8), RGB(0, 0, 0));  // the cleared rest, copied as it is

  target.FillSolidRect(CRect(0, 0, 20, 10), kWhite);
  {
    CMemDC off(&target);
    off.noFlushOnDestroy = true;
    off.FillSolidRect(CRect(0, 0, 20, 10), RGB(1, 2, 3));
  }
  EXPECT_EQ(target.GetPixel(3, 3), kWhite);
  {
    CMemDC off(&target);
    off.noFlushOnDestroy = true;
    off.FillSolidRect(CRect(0, 0, 20, 10), RGB(1, 2, 3));
    off.Flush();
    EXPECT_EQ(target.GetPixel(3, 3), RGB(1, 2, 3));
  }
}

TEST(CMemDC, AlphaModeBlendsPremultipliedPixelsOverTheTarget) {
  platform::TestMachine machine;
  Target target;
  {
    CMemDC off(&target);
    off.copyMode = false;
    ASSERT_NE(off.Bits(), nullptr);
    // Bottom-up: row 0 of the memory is the picture's last row. Half-transparent red at (4, 9).
    off.Bits()[4] = 0x80800000u;
  }
  EXPECT_EQ(target.GetPixel(4, 9), RGB(128 + 127, 127, 127));
  EXPECT_EQ(target.GetPixel(5, 9), kWhite);  // transparent pixels leave the target alone
  EXPECT_EQ(target.GetPixel(4, 0), kWhite);
}

TEST(CMemDC, OnAPrinterDrawsStraightOnTheTargetAndLeavesItItsHandles) {
  platform::TestMachine machine;
  Target target;
  target.SetPrinting();
  const HDC handle = target.m_hDC;
  {
    CMemDC off(&target);
    EXPECT_EQ(off.m_hDC, handle);
    EXPECT_EQ(off.Bits(), nullptr);
    off.FillSolidRect(CRect(0, 0, 3, 3), RGB(9, 8, 7));
    EXPECT_EQ(target.GetPixel(1, 1), RGB(9, 8, 7));
    off.Flush();
  }
  EXPECT_EQ(target.GetPixel(10, 8), kWhite);  // nothing copied at the end
  EXPECT_EQ(target.m_hDC, handle);
  EXPECT_EQ(target.GetPixel(1, 1), RGB(9, 8, 7));  // the DC still works
}

}  // namespace
