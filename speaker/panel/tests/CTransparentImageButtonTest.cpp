/*
 * Checks which picture a CTransparentImageButton draws for a given mix of state flags, and how
 * clicks and mouse moves change those flags. A test adopts a button into a ButtonDialog, writes
 * its flags or sends it messages, then compares a pixel of a Shot with the picture expected there,
 * or reads the flags back. Adopt comes first, because the messages and the placement both need the
 * button's window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speaker/panel/CTransparentImageButton.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"
#include "win/user.h"

namespace {

using panel_test::ArtFile;
using panel_test::ButtonDialog;
using panel_test::kImageId;

// Indexes into the DistinctImages list of ImageChoiceByState, so the order here has to follow the
// order of the image pointers there.
enum Place { kNormal, kPressed, kHover, kToggled, kDisabled };

// Toggled beats pressed, pressed beats hover, disabled beats all; a place without an image
// gives way to the next rule.
TEST(CTransparentImageButton, ImageChoiceByState) {
  for (int dpi : {96, 120}) {
    ButtonDialog test(dpi);
    CTransparentImageButton b;
    test.Adopt(b, kImageId);
    const panel_test::DistinctImages images({&b.normal, &b.pressed, &b.hover, &b.toggledImage, &b.disabled});
    const RECT place = test.Place(kImageId);
    struct Case {
      bool toggled, pressed, hovering, disabled;
      Place shown;
    };
    const Case cases[] = {{false, false, false, false, kNormal},  {false, false, true, false, kHover},
                          {false, true, true, false, kPressed},   {true, true, true, false, kToggled},
                          {true, false, false, true, kDisabled},  {false, false, true, true, kDisabled}};
    int i = 0;
    for (const Case& c : cases) {
      b.toggled = c.toggled;
      b.hovering = c.hovering;
      b.SendMessage(BM_SETSTATE, c.pressed, 0);
      b.EnableWindow(!c.disabled);
      // Pictures are numbered from 0, but i has moved on by the time a check fails: the first row
      // at 96 dpi saves image-96-0 and reports case 1.
      const platform::Surface shot = test.Shot("image-" + std::to_string(dpi) + "-" + std::to_string(i++));
      EXPECT_EQ(panel_test::CentredImageCentre(shot, place, images[c.shown]), images[c.shown].Centre())
          << dpi << " case " << i;
    }
  }
}

TEST(CTransparentImageButton, MissingImagesFallBackToNormalAndNoNormalDrawsNothing) {
  ButtonDialog test;
  CTransparentImageButton b;
  test.Adopt(b, kImageId);
  const RECT place = test.Place(kImageId);
  const platform::Bgra centre = test.Shot("image-empty").At((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  EXPECT_EQ(centre, panel_test::kSkinPixel);

  const ArtFile minimise("button_minimize_normal.png");
  ASSERT_EQ(b.normal.Load(minimise.MachinePath().c_str()), S_OK);
  // Three rules apply at once and none has an image, so the choice has to fall through all of them
  // to normal.
  b.toggled = true;
  b.hovering = true;
  b.SendMessage(BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(panel_test::CentredImageCentre(test.Shot("image-fallback"), place, minimise), minimise.Centre());
}

TEST(CTransparentImageButton, AClickTogglesItOrOnlySetsIt) {
  ButtonDialog test;
  CTransparentImageButton b;
  test.Adopt(b, kImageId);
  b.SendMessage(BM_CLICK, 0, 0);
  EXPECT_TRUE(b.toggled);
  b.SendMessage(BM_CLICK, 0, 0);
  EXPECT_FALSE(b.toggled);
  // From here a click sets the flag but does not clear it: the first pass takes it from false to
  // true, the second leaves it true.
  b.toggleOnClick = false;
  for (int i = 0; i < 2; ++i) {
    b.SendMessage(BM_CLICK, 0, 0);
    EXPECT_TRUE(b.toggled);
  }
  EXPECT_EQ(test.dialog.commands.size(), 4u) << "every click reaches the dialog";
}

// The owner switches hover tracking on; until then the mouse changes nothing.
TEST(CTransparentImageButton, HoversOnlyOnceTheOwnerSwitchesTrackingOn) {
  ButtonDialog test;
  CTransparentImageButton b;
  test.Adopt(b, kImageId);
  EXPECT_FALSE(b.hoverTracking);
  test.Input().MoveTo(test.OnScreen(kImageId, POINT{4, 4}));
  test.Pump();
  EXPECT_FALSE(b.hovering);
  b.hoverTracking = true;
  // A pixel further on, so that the pointer moves again now that tracking is on.
  test.Input().MoveTo(test.OnScreen(kImageId, POINT{5, 5}));
  test.Pump();
  EXPECT_TRUE(b.hovering);
  EXPECT_EQ(b.hoverTimer, CTransparentImageButton::kHoverTimer);
}

}  // namespace
