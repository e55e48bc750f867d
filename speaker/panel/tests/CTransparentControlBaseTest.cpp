/*
 * Checks the base that lets a button copy its parent's picture from under itself, compose its own
 * drawing over that copy and put the result on the screen. PlainSkinnedButton supplies the
 * smallest possible drawing, and the fixture places it on a parent whose answer about keyboard
 * cues the tests control. The background has to be captured before a composition can show it. The
 * last tests cover the accelerator text, the replacing of the bitmaps and a button without a
 * parent.
 */
#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "speaker/panel/CTransparentControlBase.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

// The cues the parent reports as hidden, as UISF_ flags; 0 means that all are shown. It is a
// global because the window procedure has no object to read it from.
LRESULT gParentCues = 0;

LRESULT CALLBACK CueParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYUISTATE) return gParentCues;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Composes only its background and its keyboard-cue frame.
class PlainSkinnedButton : public CButton, public CTransparentControlBase {
 public:
  PlainSkinnedButton() : CTransparentControlBase(u"Arial", 9, 700) {}
  // By this point the object has its window handle, so Initialise can ask the window for its size
  // and parent.
  void PreSubclassWindow() override {
    CButton::PreSubclassWindow();
    Initialise(this);
  }
  // The object that BeginCompose returns must go back to EndCompose, which receives it after the
  // drawing is done. The frame is inset by one pixel, so the outermost pixels remain skin.
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    const HGDIOBJ previous = BeginCompose(item->rcItem);
    DrawCueFrame(this, QueryUiState(this), RECT{1, 1, item->rcItem.right - 1, item->rcItem.bottom - 1});
    EndCompose(item->hDC, item->rcItem, previous);
  }
  using CTransparentControlBase::TextForUiState;
};

class SkinnedButtonOnParent : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CueParentProc;
    windowClass.lpszClassName = u"CueParent";
    RegisterClassW(&windowClass);
    parent_ = CreateWindowExW(0, u"CueParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr, nullptr, nullptr);
    // The offset (30, 20) and size 40 x 16 are the base of the expected numbers below: button
    // pixel (x, y) lies over skin pixel (30 + x, 20 + y).
    button_.SubclassWindow(CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 30, 20, 40, 16,
                                           parent_, nullptr, nullptr, nullptr));
  }
  // Runs before the members are destroyed, so the button's window goes while button_ and machine_
  // still exist.
  void TearDown() override { DestroyWindow(parent_); }

  platform::TestMachine machine_;
  HWND parent_ = nullptr;
  PlainSkinnedButton button_;
};

// Pixel (x, y) of a skin is RGB(x, y, 7), so every captured pixel tells where it came from.
COLORREF SkinAt(int x, int y) { return RGB(x, y, 7); }

// A screen-compatible picture of `width` x `height`, selected into its own DC.
class Picture {
 public:
  Picture(int width, int height) {
    dc.CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc, bitmap_);
  }
  ~Picture() {
    // The bitmap has to leave the DC before it can be deleted; dc itself is destroyed after this
    // body.
    SelectObject(dc, old_);
    DeleteObject(bitmap_);
  }
  CDC dc;

 private:
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST_F(SkinnedButtonOnParent, CapturesThePixelsOfItsParentThatLieUnderIt) {
  ASSERT_TRUE(button_.IsInitialised());
  ASSERT_NE(button_.Font(), nullptr);
  Picture skin(120, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) SetPixel(skin.dc, x, y, SkinAt(x, y));

  // Receives the whole parent picture; the button has to find its own part of it.
  button_.CaptureBackground(&skin.dc);

  HDC probe = CreateCompatibleDC(nullptr);
  HGDIOBJ oldProbe = SelectObject(probe, button_.BackgroundBitmap());
  BITMAP size{};
  GetObjectW(button_.BackgroundBitmap(), sizeof size, &size);
  EXPECT_EQ(size.bmWidth, 40);
  EXPECT_EQ(size.bmHeight, 16);
  // The four corners catch an offset or a size that is wrong by one: (39, 15) must hold skin pixel
  // (69, 35).
  for (POINT p : {POINT{0, 0}, POINT{39, 0}, POINT{0, 15}, POINT{39, 15}, POINT{17, 9}})
    EXPECT_EQ(GetPixel(probe, p.x, p.y), SkinAt(30 + p.x, 20 + p.y)) << p.x << "," << p.y;
  // The bitmap belongs to the button, so it is taken out of the probe and not deleted.
  SelectObject(probe, oldProbe);
  DeleteDC(probe);
}

// The composition is the captured skin; the frame is drawn every other pixel in the text colour,
// only while the button has the keyboard and the parent shows keyboard cues.
TEST_F(SkinnedButtonOnParent, ComposesOverTheSkinWithACueFrameOnlyWhileFocusedAndShown) {
  struct Case {
    LRESULT cues;
    bool focused;
    bool frame;
  };
  // Hidden accelerators leave the frame alone, hidden focus cues remove it, and without the focus
  // there is none even when all cues are shown.
  const Case cases[] = {
      {0, true, true}, {UISF_HIDEACCEL, true, true}, {UISF_HIDEFOCUS, true, false}, {0, false, false}};
  Picture skin(120, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) SetPixel(skin.dc, x, y, SkinAt(x, y));
  button_.CaptureBackground(&skin.dc);
  for (const Case& c : cases) {
    gParentCues = c.cues;
    // Giving the focus to the parent takes it away from the button.
    SetFocus(c.focused ? button_.m_hWnd : parent_);
    Picture screen(40, 16);
    // Filled by hand, so that DrawItem runs directly and draws into a picture the test can read.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button_.m_hWnd;
    item.hDC = screen.dc;
    item.rcItem = RECT{0, 0, 40, 16};
    button_.DrawItem(&item);
    // The frame's first dot is at (1, 1), over skin pixel (31, 21); with no frame that skin colour
    // must remain.
    const COLORREF frameColour = c.frame ? CTransparentControlBase::kTextColour : SkinAt(31, 21);
    EXPECT_EQ(GetPixel(screen.dc, 1, 1), frameColour) << c.cues << c.focused;
    EXPECT_EQ(GetPixel(screen.dc, 2, 1), SkinAt(32, 21)) << "every other pixel";
    EXPECT_EQ(GetPixel(screen.dc, 20, 8), SkinAt(50, 28));
    EXPECT_EQ(GetPixel(screen.dc, 0, 0), SkinAt(30, 20));
  }
  // The global outlives this test, so later ones start with all cues shown again.
  gParentCues = 0;
}

TEST(CTransparentControlBase, HiddenAcceleratorsRemoveEveryAmpersand) {
  // Both ampersands of the pair go as well, which leaves the two spaces around them side by side.
  EXPECT_EQ(PlainSkinnedButton::TextForUiState(u"&Save && go", UISF_HIDEACCEL), CString(u"Save  go"));
  EXPECT_EQ(PlainSkinnedButton::TextForUiState(u"&Save", UISF_HIDEFOCUS), CString(u"&Save"));
}

TEST_F(SkinnedButtonOnParent, ResizeReplacesBothBitmapsAndDeletesTheOldOnes) {
  const HBITMAP oldBackground = button_.BackgroundBitmap();
  const HBITMAP oldCompose = button_.ComposeBitmap();
  button_.Resize(&button_, 50, 24);
  // A type of 0 means the handle no longer names a GDI object, so the old bitmap was deleted and
  // not merely dropped.
  EXPECT_EQ(GetObjectType(oldBackground), 0u);
  EXPECT_EQ(GetObjectType(oldCompose), 0u);
  for (HBITMAP bitmap : {button_.BackgroundBitmap(), button_.ComposeBitmap()}) {
    BITMAP size{};
    ASSERT_NE(GetObjectW(bitmap, sizeof size, &size), 0);
    EXPECT_EQ(size.bmWidth, 50);
    EXPECT_EQ(size.bmHeight, 24);
  }
  // Releasing must also clear the stored handles, not only delete what they name.
  button_.ReleaseObjects();
  EXPECT_EQ(button_.BackgroundBitmap(), nullptr);
  EXPECT_EQ(button_.Font(), nullptr);
}

// With no parent there is no picture to copy, so the button counts as initialised but gets no
// bitmaps and no font, and a later Resize does not create them either.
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
  // No fixture owns this window, so the test destroys it while the machine still exists.
  button.DestroyWindow();
}

}  // namespace
