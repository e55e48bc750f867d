#include <gtest/gtest.h>

#include "afx/CRichEditCtrl.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/MessageBoxes.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/SkinArt.h"
#include "win/commctrl.h"
#include "win/user.h"

namespace {

int g_closes = 0;
WNDPROC g_panelProc = nullptr;

LRESULT CALLBACK CountCloses(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ++g_closes;
    return 0;
  }
  return CallWindowProcW(g_panelProc, window, message, wParam, lParam);
}

// Two missing files in one run: one box, and the panel told to close only once it has a window.
TEST(LoadSkinArt, AMissingFileClosesThePanelAndSaysSoOncePerRun) {
  platform::TestMachine machine;
  ResetPanelGlobals();
  ChooseLanguage();
  g_strAppFolder = u"C:\\Program Files\\Sonavel";
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  AfxInitRichEdit2();

  CQuenbyDlg panel(false);
  PngBitmap first, second;
  LoadSkinArt(first, u"\\Art\\indicatorOn.png");  // while the panel is being built
  ASSERT_TRUE(panel.Create(IDD_QUENBY_DIALOG));
  g_panelProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(panel.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountCloses)));
  g_closes = 0;
  LoadSkinArt(second, u"\\Art\\indicatorOff.png", panel.m_hWnd);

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
  LoadSkinArt(second, u"\\Art\\indicatorLow.png", panel.m_hWnd);
  EXPECT_EQ(g_closes, 2);
  ASSERT_EQ(machine->Get<platform::MessageBoxes>().Shown().size(), 2u);
  EXPECT_EQ(machine->Get<platform::MessageBoxes>().Shown()[1].owner, panel.m_hWnd);
  SetWindowLongPtrW(panel.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_panelProc));
  panel.DestroyWindow();
}

}  // namespace
