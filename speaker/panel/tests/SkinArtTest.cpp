/*
 * Exercises LoadSkinArt with missing and with installed files. For missing art it counts the close
 * requests that reach a real panel window and inspects the message boxes shown; for installed art
 * it checks that each named file yields a bitmap and that the background yields the panel's
 * outline. The outcome depends on the panel globals, mainly g_strAppFolder and
 * g_bInstallErrorShown, so each test resets them and sets the folder before loading anything.
 */
#include <gtest/gtest.h>

#include <string>

#include "PanelSession.h"

#include "afx/CRichEditCtrl.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/MessageBoxes.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/RegionFromBitmap.h"
#include "speaker/panel/SkinArt.h"
#include "win/commctrl.h"
#include "win/user.h"

namespace {

int g_closes = 0;
// The panel's real window procedure, saved when CountCloses takes its place. It is a global
// because a window procedure receives no context of its own.
WNDPROC g_panelProc = nullptr;

// Counts WM_CLOSE and swallows it, so the panel survives the first request and can be used for the
// second run. Other messages go on to the real procedure, which must be saved before they can be
// forwarded.
LRESULT CALLBACK CountCloses(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ++g_closes;
    return 0;
  }
  return CallWindowProcW(g_panelProc, window, message, wParam, lParam);
}

// Two missing files in one run: one box, and the panel told to close only once it has a window.
TEST(LoadSkinArt, AMissingFileClosesThePanelAndSaysSoOncePerRun) {
  // The panel's own art is installed, so only the files below are missing.
  panel_test::PanelSession session;
  platform::TestMachine& machine = session.Machine();
  ResetPanelGlobals();
  ChooseLanguage();
  g_strAppFolder = u"C:\\Program Files\\Sonavel";
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  AfxInitRichEdit2();

  CQuenbyDlg panel(false);
  PngBitmap first, second;
  // Without a window argument there is nothing to close, yet the box is shown, without an owner.
  // This call also sets g_bInstallErrorShown, which keeps the next missing file from showing a
  // second box.
  LoadSkinArt(first, u"\\Art\\missingOn.png");  // while the panel is being built
  ASSERT_TRUE(panel.Create(IDD_QUENBY_DIALOG));
  g_panelProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(panel.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountCloses)));
  g_closes = 0;
  // The window is given this time, so the close request is sent although the box is suppressed:
  // one close, still one box.
  LoadSkinArt(second, u"\\Art\\missingOff.png", panel.m_hWnd);

  EXPECT_EQ(first.bitmap, nullptr);
  EXPECT_EQ(second.bitmap, nullptr);
  EXPECT_EQ(g_closes, 1);
  const auto boxes = machine->Get<platform::MessageBoxes>().Shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Your installation is corrupt.  Please re-install.");
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_TRUE(g_bInstallErrorShown);

  // In a run whose first missing file comes once the panel has a window, the panel owns the box.
  g_bInstallErrorShown = false;
  LoadSkinArt(second, u"\\Art\\missingLow.png", panel.m_hWnd);
  EXPECT_EQ(g_closes, 2);
  ASSERT_EQ(machine->Get<platform::MessageBoxes>().Shown().size(), 2u);
  EXPECT_EQ(machine->Get<platform::MessageBoxes>().Shown()[1].owner, panel.m_hWnd);
  // The real procedure goes back before the window is destroyed, so teardown runs on the panel's
  // own code.
  SetWindowLongPtrW(panel.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_panelProc));
  panel.DestroyWindow();
}

// Every art literal the panel spells, the two lower-case "\\art\\" ones included, loads from the
// installed folder without a word to the user; the background gives the panel's shape.
TEST(LoadSkinArt, TheInstalledArtLoadsWhateverTheFolderNamesCase) {
  panel_test::PanelSession session;
  ResetPanelGlobals();
  g_strAppFolder = panel_test::PanelSession::kFolder;
  const char16_t* const literals[] = {
      u"\\Art\\New_window_base.png", u"\\Art\\button_minimize_normal.png", u"\\Art\\button_minimize_pressed.png",
      u"\\Art\\button_minimize_over.png", u"\\Art\\dig_button_left_normal.png", u"\\Art\\dig_button_mid_normal.png",
      u"\\Art\\dig_button_right_normal.png", u"\\Art\\dig_button_left_over.png", u"\\Art\\dig_button_mid_over.png",
      u"\\Art\\dig_button_right_over.png", u"\\Art\\dig_button_left_pressed.png", u"\\Art\\dig_button_mid_pressed.png",
      u"\\Art\\dig_button_right_pressed.png", u"\\Art\\button_flat_pressed.png", u"\\Art\\radio_normal.png",
      u"\\Art\\radio_pressed.png", u"\\Art\\icon_headphones_on.png", u"\\Art\\icon_headphones_off.png",
      u"\\Art\\icon_stravik_on.png", u"\\Art\\icon_stravik_off.png", u"\\art\\icon_headphones_disabled.png",
      u"\\art\\icon_stravik_disabled.png", u"\\Art\\indicatorOn.png", u"\\Art\\indicatorOff.png",
      u"\\Art\\indicatorLow.png", u"\\Art\\indicatorMed.png", u"\\Art\\indicatorDisabled.png",
      u"\\Art\\VD-BigLeft.png", u"\\Art\\VD-BigMid.png", u"\\Art\\VD-BigRight.png", u"\\Art\\VD-BigLeftH.png",
      u"\\Art\\VD-BigMidH.png", u"\\Art\\VD-BigRightH.png", u"\\Art\\EQImage.png", u"\\Art\\MutedSound.png",
      u"\\Art\\SurroundImage.png", u"\\Art\\NPImage.png"};
  for (const char16_t* literal : literals) {
    PngBitmap art;
    LoadSkinArt(art, literal);
    // The file names are plain ASCII, so copying each char16_t to a char gives a readable name in
    // a failure message.
    EXPECT_NE(art.bitmap, nullptr) << std::string(literal, literal + std::char_traits<char16_t>::length(literal));
  }
  EXPECT_TRUE(session.Machine()->Get<platform::MessageBoxes>().Shown().empty());
  EXPECT_FALSE(g_bInstallErrorShown);

  PngBitmap background;
  LoadSkinArt(background, u"\\Art\\New_window_base.png");
  HRGN shape = RegionFromBitmap(background, nullptr);
  ASSERT_NE(shape, nullptr);
  // The last pixel is at width - 1 and height - 1, as a point at the full width or height would
  // lie outside the picture and prove nothing. All four corners must be cut away.
  for (const POINT corner : {POINT{0, 0}, POINT{background.width - 1, 0}, POINT{0, background.height - 1},
                             POINT{background.width - 1, background.height - 1}})
    EXPECT_FALSE(PtInRegion(shape, corner.x, corner.y)) << corner.x << "," << corner.y;
  // Points inside the outline guard against an empty region, which would pass the corner checks as
  // well.
  EXPECT_TRUE(PtInRegion(shape, background.width / 2, background.height / 2));
  EXPECT_TRUE(PtInRegion(shape, 131, 484));
  DeleteObject(shape);
}

}  // namespace
