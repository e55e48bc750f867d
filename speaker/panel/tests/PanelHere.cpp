/*
 * Runs the panel's dialog on the calling thread. The constructor sets up the globals, common
 * controls, rich edit and GDI+ before Create makes the window, and posted messages wait until Pump
 * or Advance takes them.
 */
#include "speaker/panel/tests/PanelHere.h"

#include <gtest/gtest.h>

#include "afx/CRichEditCtrl.h"
#include "platform/kernel/MachineClock.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "win/commctrl.h"
#include "win/gdiplus.h"

namespace panel_test {

PanelHere::PanelHere() {
  ResetPanelGlobals();
  g_strAppFolder = PanelSession::kFolder;
  g_blendFunction = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  g_rcWorkArea = RECT{0, 0, 1024, 738};
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  AfxInitRichEdit2();
  const Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr);
}

PanelHere::~PanelHere() {
  // The window is destroyed while its C++ object still exists, and GDI+ shuts down only after both
  // are gone.
  if (dialog != nullptr && dialog->m_hWnd != nullptr) dialog->DestroyWindow();
  dialog.reset();
  Gdiplus::GdiplusShutdown(gdiplus_);
}

void PanelHere::Create() {
  dialog = std::make_unique<CQuenbyDlg>(false);
  ASSERT_TRUE(dialog->Create(IDD_QUENBY_DIALOG));
  dialog->SetWindowText(u"Sonavel");
  Pump();
}

void PanelHere::Pump() {
  for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
    // A message the dialog has taken for itself must not be dispatched a second time.
    if (dialog != nullptr && dialog->PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PanelHere::Advance(std::chrono::milliseconds by) {
  session.Machine()->Get<platform::MachineClock>().Advance(by);
  Pump();
}

}  // namespace panel_test
