/*
 * Checks how a CTransparentTextButton builds its face from left, middle and right slices, picks
 * its text colour, shows its focus frame and takes the Enter key. LoadBrowseArt gives a button
 * three slice sets, and ExpectSlices compares sampled pixels of a Shot with one of them. The
 * keyboard test works without art and reads the commands recorded by the dialog and the answers to
 * WM_GETDLGCODE. State carries over from one shot to the next within a test, so the order of the
 * steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speaker/panel/CTransparentTextButton.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"
#include "win/user.h"

namespace {

using panel_test::ArtFile;
using panel_test::ButtonDialog;
using panel_test::kTextId;

std::u16string ArtPath(const std::string& name) { return ArtFile(name).MachinePath(); }

// The Browse button's three slice sets.
void LoadBrowseArt(CTransparentTextButton& b) {
  // Left, middle, right is the order in which the setters below get the three paths; the set for
  // "normal" starts with dig_button_left_normal.png.
  auto set = [](const std::string& state) {
    return std::vector<std::u16string>{ArtPath("dig_button_left_" + state + ".png"),
                                       ArtPath("dig_button_mid_" + state + ".png"),
                                       ArtPath("dig_button_right_" + state + ".png")};
  };
  // Named locals, so that the strings outlive the calls that take their c_str() pointers.
  const auto normal = set("normal"), pressed = set("pressed"), over = set("over");
  b.SetNormalImages(normal[0].c_str(), normal[1].c_str(), normal[2].c_str());
  b.SetPressedImages(pressed[0].c_str(), pressed[1].c_str(), pressed[2].c_str());
  b.SetHoverImages(over[0].c_str(), over[1].c_str(), over[2].c_str());
}

// Row 1 of the slices, above the text: the left slice, the middle's first column stretched from
// the left slice's end to the right slice's start, the right slice; below the slices' height,
// the skin.
void ExpectSlices(const platform::Surface& shot, const RECT& place, const std::string& state, const std::string& step) {
  const ArtFile left("dig_button_left_" + state + ".png"), mid("dig_button_mid_" + state + ".png"),
      right("dig_button_right_" + state + ".png");
  const int width = place.right - place.left;
  auto at = [&](int x, int y) { return shot.At(place.left + x, place.top + y); };
  EXPECT_EQ(at(left.Width() / 2, 1), left.OverSkin(left.Width() / 2, 1)) << step;
  // The first, a central and the last column of the stretched part: in a button 100 wide with end
  // slices 10 wide these are 10, 50 and 89. All three have to equal column 0 of the middle slice.
  for (int x : {left.Width(), width / 2, width - right.Width() - 1}) EXPECT_EQ(at(x, 1), mid.OverSkin(0, 1)) << step << x;
  EXPECT_EQ(at(width - right.Width() / 2 - 1, 1), right.OverSkin(right.Width() / 2, 1)) << step;
  EXPECT_EQ(at(width / 2, mid.Height() - 1), mid.OverSkin(0, mid.Height() - 1)) << step;
  // In a button no taller than the slices the row below them would lie outside the button, and its
  // colour would say nothing about the drawing.
  if (place.bottom - place.top > mid.Height()) {
    EXPECT_EQ(at(width / 2, mid.Height()), panel_test::kSkinPixel) << step;
  }
}

TEST(CTransparentTextButton, NormalHoverAndPressedSlicesAndNoneWhileDisabled) {
  for (int dpi : {96, 120}) {
    ButtonDialog test(dpi);
    CTransparentTextButton b;
    test.Adopt(b, kTextId);
    LoadBrowseArt(b);
    const RECT place = test.Place(kTextId);
    const std::string tag = std::to_string(dpi);
    ExpectSlices(test.Shot("text-normal-" + tag), place, "normal", "normal " + tag);
    b.hovering = true;
    ExpectSlices(test.Shot("text-hover-" + tag), place, "over", "hover " + tag);
    // hovering is still true here, so this also shows that pressed wins over hover.
    b.SendMessage(BM_SETSTATE, TRUE, 0);
    ExpectSlices(test.Shot("text-pressed-" + tag), place, "pressed", "pressed " + tag);
    b.SendMessage(BM_SETSTATE, FALSE, 0);
    // hovering stays set through this as well, and the disabled button still has to drop its
    // slices.
    b.EnableWindow(FALSE);
    const platform::Surface disabled = test.Shot("text-disabled-" + tag);
    EXPECT_EQ(disabled.At(place.left + 2, place.top + 1), panel_test::kSkinPixel) << "no disabled art";
    EXPECT_EQ(disabled.At(place.right - 3, place.top + 1), panel_test::kSkinPixel);
    EXPECT_EQ(disabled.At((place.left + place.right) / 2, place.top + 1), panel_test::kSkinPixel)
        << "no middle stretched from an empty slice";
    EXPECT_GT(panel_test::CountOf(disabled, place, CTransparentControlBase::kDisabledTextColour), 0);
  }
}

// Amber, pale while highlighted, black for exactly "Browse", grey while disabled.
TEST(CTransparentTextButton, TextColourByCaptionHighlightAndState) {
  ButtonDialog test;
  CTransparentTextButton b;
  test.Adopt(b, kTextId);
  LoadBrowseArt(b);
  const RECT place = test.Place(kTextId);
  struct Case {
    const char16_t* text;
    bool highlight, enabled;
    COLORREF colour;
  };
  // The caption has to match in case and length, a match beats the highlight, and disabled beats
  // the match.
  const Case cases[] = {{u"Browse", false, true, RGB(0, 0, 0)},
                        {u"Browse", true, true, RGB(0, 0, 0)},
                        {u"browse", false, true, CTransparentTextButton::kAmberTextColour},
                        {u"Browse...", false, true, CTransparentTextButton::kAmberTextColour},
                        {u"browse", true, true, CTransparentTextButton::kHighlightTextColour},
                        {u"Browse", false, false, CTransparentControlBase::kDisabledTextColour}};
  // Each shot has to hold its own colour and none of the other three, so a text drawn in two of
  // them fails as well. The slices are in the picture too, so they must not contain these exact
  // colours.
  const COLORREF all[] = {RGB(0, 0, 0), CTransparentTextButton::kAmberTextColour,
                          CTransparentTextButton::kHighlightTextColour, CTransparentControlBase::kDisabledTextColour};
  int i = 0;
  for (const Case& c : cases) {
    b.SetWindowText(c.text);
    b.highlight = c.highlight;
    b.EnableWindow(c.enabled);
    // The picture's number is one lower than the number in a failure message, since i moves on
    // here.
    const platform::Surface shot = test.Shot("text-colour-" + std::to_string(i++));
    for (COLORREF colour : all) {
      if (colour == c.colour)
        EXPECT_GT(panel_test::CountOf(shot, place, colour), 0) << i;
      else
        EXPECT_EQ(panel_test::CountOf(shot, place, colour), 0) << i << " " << std::hex << colour;
    }
  }
}

// Enter on the focused button reaches the dialog as the button's click, not as the default
// button's; the dialog manager's question without a message is answered too.
TEST(CTransparentTextButton, EnterClicksItAndTheDialogCodeAsksForEnterOnly) {
  ButtonDialog test;
  CTransparentTextButton b;
  test.Adopt(b, kTextId);
  // Key input goes to the focused window, so without this Enter would not reach the button.
  b.SetFocus();
  test.Input().Press(VK_RETURN);
  test.Pump();
  EXPECT_EQ(test.dialog.commands, (std::vector<std::pair<UINT, UINT>>{{kTextId, BN_CLICKED}}));
  EXPECT_EQ(test.dialog.commandSenders, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(b.m_hWnd)}));

  // The message pointer in lParam may be null, and the handler must not read through it then. The
  // answer is kept as the base for the cases below.
  const LRESULT plain = b.SendMessage(WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(plain & DLGC_WANTALLKEYS, 0);
  struct Case {
    UINT message;
    WPARAM key;
    bool wanted;
  };
  const Case cases[] = {{WM_KEYDOWN, VK_RETURN, true}, {WM_KEYDOWN, VK_SPACE, false}, {WM_KEYUP, VK_RETURN, false}};
  for (const Case& c : cases) {
    MSG msg{b.m_hWnd, c.message, c.key, 0, 0, {}};
    // The extra bit makes the dialog manager leave Enter to the button instead of pressing the
    // default button. It is added to the plain answer, which otherwise stays as it was.
    EXPECT_EQ(b.SendMessage(WM_GETDLGCODE, c.key, reinterpret_cast<LPARAM>(&msg)),
              c.wanted ? plain | DLGC_WANTALLKEYS : plain)
        << c.message << " " << c.key;
  }
}

// The dotted frame inside the edges, only while the button is not pressed.
TEST(CTransparentTextButton, TheCueFrameShowsOnlyWhileNotPressed) {
  ButtonDialog test;
  CTransparentTextButton b;
  test.Adopt(b, kTextId);
  LoadBrowseArt(b);
  b.SetFocus();
  // Windows can keep focus cues hidden until the keyboard is used; clearing the two flags brings
  // them out, so that there is a frame to look for.
  SendMessageW(test.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  const RECT place = test.Place(kTextId);
  const platform::Bgra frame = panel_test::PixelOf(CTransparentTextButton::kAmberTextColour);
  EXPECT_EQ(test.Shot("text-frame").At(place.left + 4, place.top + 4), frame);
  b.SendMessage(BM_SETSTATE, TRUE, 0);
  // With the frame gone, the same pixel shows the pressed left slice at its own column 4, row 4.
  EXPECT_EQ(test.Shot("text-frame-pressed").At(place.left + 4, place.top + 4),
            ArtFile("dig_button_left_pressed.png").OverSkin(4, 4));
}

}  // namespace
