#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "speaker/panel/CTransparentCheckButton.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

using namespace std::chrono_literals;
using panel_test::ArtFile;
using panel_test::ButtonDialog;
using panel_test::kCheckId;

// The six places in the order DistinctImages fills them.
enum Place { kNormalOff, kNormalOn, kHoverOff, kHoverOn, kPressedOff, kPressedOn };

panel_test::DistinctImages SixImages(CTransparentCheckButton& b) {
  return panel_test::DistinctImages({&b.normalOff, &b.normalOn, &b.hoverOff, &b.hoverOn, &b.pressedOff, &b.pressedOn});
}

// Every image is placed as normalOff is.
platform::Bgra ImageCentreShown(const platform::Surface& shot, const RECT& place, const panel_test::ArtFile& art) {
  return panel_test::LeftImageCentre(shot, place, art, ArtFile("icon_headphones_off.png").Height());
}

TEST(CTransparentCheckButton, EachStateDrawsItsOwnImageOverTheSkin) {
  for (int dpi : {96, 120}) {
    ButtonDialog test(dpi);
    CTransparentCheckButton b;
    test.Adopt(b, kCheckId);
    const panel_test::DistinctImages images = SixImages(b);
    const RECT place = test.Place(kCheckId);
    struct Case {
      bool isOn, hovering, pressed;
      Place shown;
    };
    const Case cases[] = {{false, false, false, kNormalOff}, {true, false, false, kNormalOn},
                          {false, true, false, kHoverOff},   {true, true, false, kHoverOn},
                          {false, true, true, kPressedOff},  {true, false, true, kPressedOn}};
    for (const Case& c : cases) {
      b.isOn = c.isOn;
      b.hovering = c.hovering;
      b.SendMessage(BM_SETSTATE, c.pressed, 0);
      const platform::Surface shot = test.Shot("check-" + std::to_string(dpi) + "-" + std::to_string(c.shown));
      EXPECT_EQ(ImageCentreShown(shot, place, images[c.shown]), images[c.shown].Centre())
          << dpi << " place " << c.shown;
      EXPECT_EQ(shot.At(place.right - 1, place.top + 1), panel_test::kSkinPixel) << "the skin shows";
    }
  }
}

// A picture taller than the button starts at its top: its translucent top edge is the button's
// first row.
TEST(CTransparentCheckButton, AnImageTallerThanTheButtonIsDrawnFromItsTop) {
  ButtonDialog test;
  CTransparentCheckButton b;
  test.Adopt(b, kCheckId);
  const ArtFile tall("EQImage.png");
  const RECT place = test.Place(kCheckId);
  ASSERT_GT(tall.Height(), place.bottom - place.top);
  ASSERT_EQ(b.normalOff.Load(tall.MachinePath().c_str()), S_OK);
  const platform::Surface shot = test.Shot("check-tall");
  for (int y : {0, 1, 20})
    EXPECT_EQ(shot.At(place.left + tall.Width() / 2, place.top + y), tall.OverSkin(tall.Width() / 2, y)) << y;
}

TEST(CTransparentCheckButton, AClickFlipsItAndStillReachesTheDialog) {
  ButtonDialog test;
  CTransparentCheckButton b;
  test.Adopt(b, kCheckId);
  for (bool expected : {true, false}) {
    b.SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(b.isOn, expected);
  }
  EXPECT_EQ(test.dialog.commands, (std::vector<std::pair<UINT, UINT>>{{kCheckId, BN_CLICKED}, {kCheckId, BN_CLICKED}}));
}

// The mouse on a manual clock: moving in shows the hover image and starts timer 8; pressing and
// releasing click it on; the cursor leaving over the dialog sends the button nothing, so only
// the timer's next tick, 100 ms on, brings back the normal image and ends the timer.
TEST(CTransparentCheckButton, HoverFollowsTheCursorAndItsTimerNoticesTheCursorLeave) {
  ButtonDialog test;
  CTransparentCheckButton b;
  test.Adopt(b, kCheckId);
  const panel_test::DistinctImages images = SixImages(b);
  const RECT place = test.Place(kCheckId);
  auto shown = [&](Place expected, const char* step) {
    const platform::Surface picture = test.Picture(std::string("check-hover-") + step);
    EXPECT_EQ(ImageCentreShown(picture, place, images[expected]), images[expected].Centre()) << step;
  };
  platform::Input& input = test.Input();
  input.MoveTo(test.OnScreen(kCheckId, POINT{-5, -5}));
  test.Shot("check-hover-start");
  shown(kNormalOff, "start");

  input.MoveTo(test.OnScreen(kCheckId, POINT{10, 10}));
  test.Pump();
  EXPECT_TRUE(b.hovering);
  EXPECT_EQ(b.hoverTimer, CTransparentCheckButton::kHoverTimer);
  shown(kHoverOff, "in");
  test.Advance(100ms);
  EXPECT_TRUE(b.hovering) << "still inside: the timer runs on";
  EXPECT_EQ(b.hoverTimer, CTransparentCheckButton::kHoverTimer);

  input.ButtonDown(VK_LBUTTON);
  test.Pump();
  shown(kPressedOff, "down");
  input.ButtonUp(VK_LBUTTON);
  test.Pump();
  EXPECT_TRUE(b.isOn);
  shown(kHoverOn, "up");
  input.ButtonDown(VK_LBUTTON);
  test.Pump();
  shown(kPressedOn, "down-on");
  input.ButtonUp(VK_LBUTTON);
  test.Pump();
  b.isOn = true;

  input.MoveTo(test.OnScreen(kCheckId, POINT{-5, -5}));
  test.Pump();
  test.Advance(99ms);
  EXPECT_TRUE(b.hovering) << "no tick yet";
  test.Advance(1ms);
  EXPECT_FALSE(b.hovering);
  EXPECT_EQ(b.hoverTimer, 0u);
  shown(kNormalOn, "left");
}

TEST(CTransparentCheckButton, WithoutHoverTrackingTheMouseChangesNothing) {
  ButtonDialog test;
  CTransparentCheckButton b;
  test.Adopt(b, kCheckId);
  b.hoverTracking = false;
  test.Input().MoveTo(test.OnScreen(kCheckId, POINT{10, 10}));
  test.Pump();
  EXPECT_FALSE(b.hovering);
  EXPECT_EQ(b.hoverTimer, 0u);
}

// A new text or font makes it as wide as its text beside the image: 5 more pixels for a text,
// 7 for a font; text on the left keeps its width.
TEST(CTransparentCheckButton, SizesItselfToItsTextUnlessTheTextIsOnTheLeft) {
  for (int dpi : {96, 120}) {
    ButtonDialog test(dpi);
    CTransparentCheckButton b;
    test.Adopt(b, kCheckId);
    const int imageWidth = ArtFile("icon_headphones_off.png").Width();
    auto textWidth = [](std::u16string_view text) { return panel_test::SkinTextWidth(text, 9); };
    auto size = [&] {
      const RECT r = test.Place(kCheckId);
      return SIZE{r.right - r.left, r.bottom - r.top};
    };
    const LONG height = size().cy;

    b.SetWindowText(u"Headphones");
    EXPECT_EQ(size().cx, textWidth(u"Headphones") + imageWidth + 5) << dpi;
    EXPECT_EQ(size().cy, height);
    b.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    EXPECT_EQ(size().cx, textWidth(u"Headphones") + imageWidth + 7) << "measured in its own font";

    b.ModifyStyle(0, BS_LEFTTEXT);
    const LONG width = size().cx;
    b.SetWindowText(u"Hi");
    EXPECT_EQ(size().cx, width);
  }
}

// A change of the dialog's keyboard cues shows at once, without waiting for a paint: the
// accelerator's underline, then the dotted frame left of the text.
TEST(CTransparentCheckButton, KeyboardCueChangesRepaintItAtOnce) {
  ButtonDialog test;
  CTransparentCheckButton b;
  test.Adopt(b, kCheckId);
  b.SetFocus();
  SendMessageW(test.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  const RECT place = test.Place(kCheckId);
  const int frameColumn = place.left + ArtFile("icon_headphones_off.png").Width() - 2;
  auto inkIn = [&](const platform::Surface& shot, int left, int right) {
    return panel_test::CountOf(shot, RECT{left, place.top, right, place.bottom}, RGB(64, 64, 64));
  };
  const platform::Surface hidden = test.Shot("check-cues-hidden");
  EXPECT_EQ(inkIn(hidden, frameColumn, frameColumn + 1), 0);

  SendMessageW(test.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
  const platform::Surface accelerators = test.Picture("check-cues-accel");
  EXPECT_GT(inkIn(accelerators, frameColumn + 2, place.right), inkIn(hidden, frameColumn + 2, place.right))
      << "the underline";
  EXPECT_EQ(inkIn(accelerators, frameColumn, frameColumn + 1), 0);

  SendMessageW(test.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  EXPECT_GE(inkIn(test.Picture("check-cues-focus"), frameColumn, frameColumn + 1), 3) << "the frame";
}

}  // namespace
