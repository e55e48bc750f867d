/*
 * Checks the picture, the text, the click and the self-made size of a CTransparentRadioButton
 * inside a ButtonDialog. The drawing tests set the selected and hovering fields directly and the
 * pressed state by message, then look for the image at the left of a Shot and for text colours to
 * the right of it. The click and size tests go through window messages and calls, then read back
 * the flag, the dialog's recorded commands or the button's rectangle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speaker/panel/CTransparentRadioButton.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"
#include "win/user.h"

namespace {

using panel_test::ArtFile;
using panel_test::ButtonDialog;
using panel_test::kRadioId;

// Indexes into the DistinctImages list below, whose pointers stand in the same order; selected
// adds 1 within a pair, as in kHoverUnselected = 2 and kHoverSelected = 3.
enum Place { kNormalUnselected, kNormalSelected, kHoverUnselected, kHoverSelected, kPressedUnselected, kPressedSelected };

TEST(CTransparentRadioButton, EachStateDrawsItsOwnImageBesideGreyText) {
  for (int dpi : {96, 120}) {
    ButtonDialog test(dpi);
    CTransparentRadioButton b;
    test.Adopt(b, kRadioId);
    const panel_test::DistinctImages images({&b.normalUnselected, &b.normalSelected, &b.hoverUnselected,
                                             &b.hoverSelected, &b.pressedUnselected, &b.pressedSelected});
    const RECT place = test.Place(kRadioId);
    struct Case {
      bool selected, hovering, pressed;
      Place shown;
    };
    // The selected flag picks within a pair and the other two pick the pair: {false, true, true}
    // is hovered and pressed at once and has to show the pressed one.
    const Case cases[] = {{false, false, false, kNormalUnselected}, {true, false, false, kNormalSelected},
                          {false, true, false, kHoverUnselected},   {true, true, false, kHoverSelected},
                          {false, true, true, kPressedUnselected},  {true, false, true, kPressedSelected}};
    for (const Case& c : cases) {
      b.selected = c.selected;
      b.hovering = c.hovering;
      b.SendMessage(BM_SETSTATE, c.pressed, 0);
      const platform::Surface shot = test.Shot("radio-" + std::to_string(dpi) + "-" + std::to_string(c.shown));
      // The height passed is that of the normal unselected image in all six rows, whichever image
      // is drawn.
      EXPECT_EQ(panel_test::LeftImageCentre(shot, place, images[c.shown], images[kNormalUnselected].Height()),
                images[c.shown].Centre())
          << dpi << " place " << c.shown;
    }
    // The last row leaves the button pressed; release it before the text is examined.
    b.SendMessage(BM_SETSTATE, FALSE, 0);

    // Starts right of the image, so that the image's pixels cannot count as text.
    const RECT text{place.left + images[kNormalUnselected].Width(), place.top, place.right, place.bottom};
    const platform::Surface enabled = test.Shot("radio-text-" + std::to_string(dpi));
    EXPECT_GT(panel_test::CountOf(enabled, text, CTransparentRadioButton::kRadioTextColour), 0);
    b.EnableWindow(FALSE);
    const platform::Surface disabled = test.Shot("radio-disabled-" + std::to_string(dpi));
    EXPECT_EQ(panel_test::CountOf(disabled, text, CTransparentRadioButton::kRadioTextColour), 0);
    EXPECT_GT(panel_test::CountOf(disabled, text, CTransparentControlBase::kDisabledTextColour), 0);
  }
}

TEST(CTransparentRadioButton, TheDefaultArtShowsUnselectedAndSelected) {
  ButtonDialog test;
  CTransparentRadioButton b;
  test.Adopt(b, kRadioId);
  // No image is loaded in this test, so what shows is what the button has from the start.
  const ArtFile normal("radio_normal.png"), pressed("radio_pressed.png");
  const RECT place = test.Place(kRadioId);
  EXPECT_EQ(panel_test::LeftImageCentre(test.Shot("radio-default"), place, normal, normal.Height()), normal.Centre());
  b.selected = true;
  EXPECT_EQ(panel_test::LeftImageCentre(test.Shot("radio-default-on"), place, pressed, normal.Height()),
            pressed.Centre());
}

// It does not behave as a group member: a click flips its own flag, even from selected.
TEST(CTransparentRadioButton, AClickFlipsItsOwnFlagAndStillReachesTheDialog) {
  ButtonDialog test;
  CTransparentRadioButton b;
  test.Adopt(b, kRadioId);
  b.selected = true;
  b.SendMessage(BM_CLICK, 0, 0);
  EXPECT_FALSE(b.selected);
  b.SendMessage(BM_CLICK, 0, 0);
  EXPECT_TRUE(b.selected);
  EXPECT_EQ(test.dialog.commands, (std::vector<std::pair<UINT, UINT>>{{kRadioId, BN_CLICKED}, {kRadioId, BN_CLICKED}}));
}

// Whatever size it is given, it takes its text's width beside the image, plus 7, and keeps the
// height it has; a new text resizes it at once.
TEST(CTransparentRadioButton, SizesItselfToItsTextAndKeepsItsHeight) {
  for (int dpi : {96, 120}) {
    ButtonDialog test(dpi);
    CTransparentRadioButton b;
    test.Adopt(b, kRadioId);
    const int imageWidth = ArtFile("radio_normal.png").Width();
    const RECT before = test.Place(kRadioId);
    // Reads the rectangle afresh at each call, since the button resizes itself between the checks.
    auto size = [&] {
      const RECT r = test.Place(kRadioId);
      return SIZE{r.right - r.left, r.bottom - r.top};
    };
    // Asks for 300 by 60 and gets neither: a text 40 wide beside an image 16 wide would give 40 +
    // 16 + 7 = 63, at the old height. The image's width is the file's own at both dpi values.
    b.MoveWindow(before.left, before.top, 300, 60);
    EXPECT_EQ(size().cx, panel_test::SkinTextWidth(u"Stereo", 9) + imageWidth + 7) << dpi;
    EXPECT_EQ(size().cy, before.bottom - before.top);
    b.SetWindowText(u"Surround sound");
    EXPECT_EQ(size().cx, panel_test::SkinTextWidth(u"Surround sound", 9) + imageWidth + 7) << dpi;
    EXPECT_EQ(size().cy, before.bottom - before.top);
    CString text;
    b.GetWindowText(text);
    EXPECT_EQ(text, CString(u"Surround sound"));
  }
}

}  // namespace
