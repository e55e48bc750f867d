/*
 * Checks the picture a CTransparentToggleButton draws for its toggle and hovering flags, and the
 * ways to change it: a click, SetToggle and SetImage. Tests adopt the button into a ButtonDialog,
 * change it, and compare the centre of the drawn image with that of the expected file. The button
 * starts on, which the click test relies on when it expects toggle to be false after one click.
 */
#include <gtest/gtest.h>

#include <string>

#include "speaker/panel/CTransparentToggleButton.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"
#include "win/user.h"

namespace {

using panel_test::ArtFile;
using panel_test::ButtonDialog;
using panel_test::kToggleId;

// Indexes into the DistinctImages list below, in the order of its pointers.
enum Place { kOn, kOff, kOnHover, kOffHover };

TEST(CTransparentToggleButton, OnOffAndHoverImagesCentred) {
  for (int dpi : {96, 120}) {
    ButtonDialog test(dpi);
    CTransparentToggleButton b;
    test.Adopt(b, kToggleId);
    const RECT place = test.Place(kToggleId);
    const ArtFile defaultOn("icon_stravik_on.png");
    EXPECT_EQ(panel_test::CentredImageCentre(test.Shot("toggle-default"), place, defaultOn), defaultOn.Centre());

    // Takes over the button's four images, so it has to come after the check of the default one.
    const panel_test::DistinctImages images({&b.on, &b.off, &b.onHover, &b.offHover});
    struct Case {
      bool toggle, hovering;
      Place shown;
    };
    const Case cases[] = {{true, false, kOn}, {false, false, kOff}, {true, true, kOnHover}, {false, true, kOffHover}};
    for (const Case& c : cases) {
      b.toggle = c.toggle;
      b.hovering = c.hovering;
      const platform::Surface shot = test.Shot("toggle-" + std::to_string(dpi) + "-" + std::to_string(c.shown));
      EXPECT_EQ(panel_test::CentredImageCentre(shot, place, images[c.shown]), images[c.shown].Centre())
          << dpi << " place " << c.shown;
    }
  }
}

// A click flips it (and the dialog hears it); SetToggle shows the new state at once.
TEST(CTransparentToggleButton, AClickFlipsItAndSetToggleRepaintsAtOnce) {
  ButtonDialog test;
  CTransparentToggleButton b;
  test.Adopt(b, kToggleId);
  const RECT place = test.Place(kToggleId);
  const ArtFile on("icon_stravik_on.png"), off("icon_stravik_off.png");
  test.Shot("toggle-start");
  b.SendMessage(BM_CLICK, 0, 0);
  EXPECT_FALSE(b.toggle);
  EXPECT_EQ(panel_test::CentredImageCentre(test.Picture("toggle-clicked"), place, off), off.Centre());
  EXPECT_EQ(test.dialog.commands.size(), 1u);
  // The click left the button off, so this is a real change and the on image has to come back.
  EXPECT_EQ(b.SetToggle(true), 1);
  EXPECT_EQ(panel_test::CentredImageCentre(test.Picture("toggle-set"), place, on), on.Centre());
}

TEST(CTransparentToggleButton, SetImageShowsOneImageInEveryState) {
  ButtonDialog test;
  CTransparentToggleButton b;
  test.Adopt(b, kToggleId);
  const ArtFile disabled("icon_stravik_disabled.png");
  // One call has to cover all four images: the loop below goes through both values of both flags
  // and expects this file each time.
  b.SetImage(disabled.MachinePath().c_str());
  const RECT place = test.Place(kToggleId);
  for (bool toggle : {true, false})
    for (bool hovering : {true, false}) {
      b.toggle = toggle;
      b.hovering = hovering;
      EXPECT_EQ(panel_test::CentredImageCentre(test.Shot("toggle-one"), place, disabled), disabled.Centre());
    }
}

}  // namespace
