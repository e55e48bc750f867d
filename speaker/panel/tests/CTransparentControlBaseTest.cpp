#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "speaker/panel/CTransparentControlBase.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

class PlainSkinnedButton : public CButton, public CTransparentControlBase {
 public:
  PlainSkinnedButton() : CTransparentControlBase(u"Arial", 9, 700) {}
  void PreSubclassWindow() override {
    CButton::PreSubclassWindow();
    Initialise(this);
  }
};

class SkinnedButtonOnParent : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr, nullptr, nullptr);
    button_.SubclassWindow(CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 30, 20, 40, 16,
                                           parent_, nullptr, nullptr, nullptr));
  }
  void TearDown() override { DestroyWindow(parent_); }

  platform::TestMachine machine_;
  HWND parent_ = nullptr;
  PlainSkinnedButton button_;
};

// Pixel (x, y) of a skin is RGB(x, y, 7), so every captured pixel tells where it came from.
COLORREF SkinAt(int x, int y) { return RGB(x, y, 7); }

TEST_F(SkinnedButtonOnParent, CapturesThePixelsOfItsParentThatLieUnderIt) {
  ASSERT_TRUE(button_.IsInitialised());
  ASSERT_NE(button_.Font(), nullptr);
  CDC skin;
  skin.CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP skinBitmap = CreateCompatibleBitmap(screen, 120, 80);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldSkin = SelectObject(skin, skinBitmap);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) SetPixel(skin, x, y, SkinAt(x, y));

  button_.CaptureBackground(&skin);

  HDC probe = CreateCompatibleDC(nullptr);
  HGDIOBJ oldProbe = SelectObject(probe, button_.BackgroundBitmap());
  BITMAP size{};
  GetObjectW(button_.BackgroundBitmap(), sizeof size, &size);
  EXPECT_EQ(size.bmWidth, 40);
  EXPECT_EQ(size.bmHeight, 16);
  for (POINT p : {POINT{0, 0}, POINT{39, 0}, POINT{0, 15}, POINT{39, 15}, POINT{17, 9}})
    EXPECT_EQ(GetPixel(probe, p.x, p.y), SkinAt(30 + p.x, 20 + p.y)) << p.x << "," << p.y;
  SelectObject(probe, oldProbe);
  DeleteDC(probe);
  SelectObject(skin, oldSkin);
  DeleteObject(skinBitmap);
}

TEST_F(SkinnedButtonOnParent, ResizeReplacesBothBitmapsAndDeletesTheOldOnes) {
  const HBITMAP oldBackground = button_.BackgroundBitmap();
  const HBITMAP oldCompose = button_.ComposeBitmap();
  button_.Resize(&button_, 50, 24);
  EXPECT_EQ(GetObjectType(oldBackground), 0u);
  EXPECT_EQ(GetObjectType(oldCompose), 0u);
  for (HBITMAP bitmap : {button_.BackgroundBitmap(), button_.ComposeBitmap()}) {
    BITMAP size{};
    ASSERT_NE(GetObjectW(bitmap, sizeof size, &size), 0);
    EXPECT_EQ(size.bmWidth, 50);
    EXPECT_EQ(size.bmHeight, 24);
  }
  button_.ReleaseObjects();
  EXPECT_EQ(button_.BackgroundBitmap(), nullptr);
  EXPECT_EQ(button_.Font(), nullptr);
}

TEST(CTransparentControlBase, WithoutAParentItIsInitialisedButHasNothingToComposeIn) {
  platform::TestMachine machine;
  PlainSkinnedButton button;
  button.SubclassWindow(CreateWindowExW(0, u"Button", u"", WS_POPUP | BS_OWNERDRAW, 0, 0, 40, 16, nullptr, nullptr,
                                        nullptr, nullptr));
  EXPECT_TRUE(button.IsInitialised());
  EXPECT_EQ(button.BackgroundBitmap(), nullptr);
  EXPECT_EQ(button.Font(), nullptr);
  button.Resize(&button, 50, 20);
  EXPECT_EQ(button.ComposeBitmap(), nullptr);
  CDC none;
  button.CaptureBackground(&none);  // nothing to copy into, and no crash
  button.DestroyWindow();
}

}  // namespace
