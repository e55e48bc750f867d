/*
 * Checks that a CWnd parent with tool tips enabled is asked for the text of the child under the
 * resting pointer, and that it is not asked while tips are off. Panel records the id of each text
 * request in asked. The fixture moves the simulated pointer, pumps messages and advances a manual
 * clock, so the hover delay passes without real waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "afx/CWnd.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "win/commctrl.h"

namespace {

// A panel that answers its controls' tips, as a dialog does.
class Panel : public CWnd {
 public:
  std::vector<UINT_PTR> asked;
  WCHAR text[32] = u"Volume";

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (info->hdr.code != TTN_NEEDTEXTW) return CWnd::OnNotify(wParam, lParam, pResult);
    // The tool is identified by its window handle, so idFrom holds the child's HWND and not its
    // control id 175.
    asked.push_back(info->hdr.idFrom);
    info->lpszText = text;
    *pResult = 0;
    return TRUE;
  }
};

class FrameworkToolTips : public ::testing::Test {
 protected:
  FrameworkToolTips() {
    machine_->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::Manual);
    panel_.CreateEx(0, nullptr, u"Panel", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr);
    control_.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 40}, &panel_, 175);
  }

  // The program's loop: PreTranslateMessage first, as the framework's loops do.
  void Pump() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWnd::WalkPreTranslateTree(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  void RestOn(CWnd& wnd) {
    RECT r{};
    wnd.GetWindowRect(&r);
    machine_->Get<platform::Input>().MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    // The mouse move must be handled before time advances, or the hover would not have begun; the
    // second pump delivers what came due in the 500 ms.
    Pump();
    machine_->Get<platform::MachineClock>().Advance(std::chrono::milliseconds(500));
    Pump();
  }

  platform::TestMachine machine_;
  Panel panel_;
  CWnd control_;
};

TEST_F(FrameworkToolTips, TheParentIsAskedForItsControlWhileTipsAreOn) {
  RestOn(control_);
  EXPECT_TRUE(panel_.asked.empty());  // tips are off by default

  panel_.EnableToolTips(TRUE);
  // The panel's centre is (250, 200), clear of the control, which spans x 110 to 210 and y 110 to
  // 140 on screen.
  RestOn(panel_);  // the panel itself is no tool
  EXPECT_TRUE(panel_.asked.empty());
  RestOn(control_);
  ASSERT_EQ(panel_.asked.size(), 1u);
  EXPECT_EQ(panel_.asked[0], reinterpret_cast<UINT_PTR>(control_.m_hWnd));
  const HWND tip = FindWindowW(TOOLTIPS_CLASSW, nullptr);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tip));

  panel_.EnableToolTips(FALSE);
  EXPECT_FALSE(IsWindowVisible(tip));
  // The pointer leaves and comes back, so a tip still enabled would ask again and raise the count
  // to 2.
  RestOn(panel_);
  RestOn(control_);
  EXPECT_EQ(panel_.asked.size(), 1u);
}

}  // namespace
