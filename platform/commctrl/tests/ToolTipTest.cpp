/*
 * Drives the tooltip class with mouse input on a test machine and checks when a tip asks its owner
 * for text, what it paints and when it hides. The fixture makes an owner window with a child
 * control; tests that need a tip register the common-control classes first, then attach a tip to
 * that control. The clock is in manual mode, so Wait advances it and then pumps the queue, while
 * MoveOnto moves the cursor and pumps at once. The owner's window procedure answers the tip and
 * records its notifications through a global pointer to the fixture's record.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/Screenshot.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/kernel.h"

namespace {

using std::chrono::milliseconds;

// What the tool's owner was asked, and the text it hands over (changed after each answer, so a
// tip that kept the pointer would show the change).
struct Asked {
  std::vector<NMHDR> notifications;
  std::u16string answer;
};
// A window procedure is handed no fixture, so it finds the record here. The pointer is set before
// the owner window is created and cleared only after it is destroyed.
Asked* g_asked = nullptr;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && g_asked != nullptr) {
    // For codes other than TTN_NEEDTEXTW only the header is read, since that is the part WM_NOTIFY
    // structures have in common.
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    g_asked->notifications.push_back(info->hdr);
    if (info->hdr.code == TTN_NEEDTEXTW) info->lpszText = g_asked->answer.data();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

platform::Bgra Colour(int index) {
  // COLORREF keeps red in its low byte while Bgra is filled blue first. Alpha is 255 so that the
  // result can equal an opaque pixel of a picture.
  const COLORREF c = GetSysColor(index);
  return platform::Bgra{GetBValue(c), GetGValue(c), GetRValue(c), 255};
}

class ToolTips : public ::testing::TestWithParam<int> {
 protected:
  ToolTips() {
    // The DPI is set before the windows are created, so they have the tested scale from the start.
    machine_->Get<platform::Screen>().SetDpi(GetParam());
    machine_->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::Manual);
    g_asked = &asked_;
    asked_.answer =
        u"Turns the surround effect on and off; with the effect on, the level sets how wide the sound "
        u"stands around you.";
    WNDCLASSW owner{};
    owner.lpfnWndProc = OwnerProc;
    // A class brush given as a system colour is the colour's index plus one, which keeps index 0
    // apart from a null brush.
    owner.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    owner.lpszClassName = u"Owner";
    RegisterClassW(&owner);
    owner.lpszClassName = u"Control";
    RegisterClassW(&owner);
    owner_ = CreateWindowExW(0, u"Owner", u"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200, nullptr, nullptr, nullptr,
                             nullptr);
    control_ = CreateWindowExW(0, u"Control", u"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 30, owner_, nullptr,
                               nullptr, nullptr);
  }
  // The windows go while machine_ and asked_ still exist, because members are destroyed after this
  // body.
  ~ToolTips() override {
    DestroyWindow(owner_);  // and the tips it owns
    g_asked = nullptr;
  }

  HWND MakeTip() {
    const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                     owner_, nullptr, nullptr, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId a window handle, so the tool is the whole control and idFrom later
    // carries that handle. TTF_SUBCLASS is not set, so the tip sees mouse messages only because
    // Pump relays them.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = owner_;
    tool.uId = reinterpret_cast<UINT_PTR>(control_);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 300);
    return tip;
  }

  // The owner's loop: mouse messages are relayed to the tip before they are dispatched.
  void Pump(HWND tip) {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  void Wait(HWND tip, int ms) {
    // Time moves first, so timers that fall due are handled by the pump before the test looks at
    // the result.
    machine_->Get<platform::MachineClock>().Advance(milliseconds(ms));
    Pump(tip);
  }

  void MoveOnto(HWND hwnd, HWND tip) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // The control lies at 20, 20 in a borderless owner at 100, 100, so it spans 120 to 220 by 120
    // to 150 and the cursor lands on (170, 135).
    machine_->Get<platform::Input>().MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump(tip);
  }

  platform::TestMachine machine_;
  Asked asked_;
  HWND owner_ = nullptr;
  HWND control_ = nullptr;
};

TEST_P(ToolTips, TheClassExistsOnlyAfterInitCommonControlsEx) {
  EXPECT_EQ(CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, owner_, nullptr, nullptr, nullptr), nullptr);
  // The size is one byte off, so the call has to fail although the class bits would be valid.
  INITCOMMONCONTROLSEX init{sizeof(init) + 1, ICC_BAR_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(&init));
  init.dwSize = sizeof(init);
  init.dwICC = ICC_PROGRESS_CLASS;  // not the tips' bits
  EXPECT_TRUE(InitCommonControlsEx(&init));
  EXPECT_EQ(CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, owner_, nullptr, nullptr, nullptr), nullptr);
  init.dwICC = ICC_WIN95_CLASSES;
  EXPECT_TRUE(InitCommonControlsEx(&init));
  EXPECT_TRUE(InitCommonControlsEx(&init));  // again: no harm
  const HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, owner_, nullptr, nullptr, nullptr);
  EXPECT_NE(tip, nullptr);
  // -1 means that no maximum width has been set.
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), -1);
}

// The cursor rests on the control: after 500 ms the owner is asked with the control's HWND, and
// a topmost tip shows the copied text wrapped within 300 pixels until the cursor leaves.
TEST_P(ToolTips, ATipShowsAfterTheCursorRestsAndGoesWhenItLeaves) {
  INITCOMMONCONTROLSEX init{sizeof(init), ICC_BAR_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  const HWND tip = MakeTip();
  MoveOnto(control_, tip);
  Wait(tip, 499);
  EXPECT_TRUE(asked_.notifications.empty());
  EXPECT_FALSE(IsWindowVisible(tip));
  Wait(tip, 1);
  ASSERT_EQ(asked_.notifications.size(), 1u);
  EXPECT_EQ(asked_.notifications[0].code, TTN_NEEDTEXTW);
  EXPECT_EQ(asked_.notifications[0].idFrom, reinterpret_cast<UINT_PTR>(control_));
  EXPECT_EQ(asked_.notifications[0].hwndFrom, tip);
  // Assigning the same length reuses the string's buffer, so a tip that still held the pointer
  // would now paint blanks and fail the ink checks below.
  asked_.answer.assign(asked_.answer.size(), u' ');  // the tip copied the text
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_NE(GetWindowLongW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Forces a fresh paint after the answer was blanked; otherwise the picture could still show what
  // was drawn before.
  InvalidateRect(tip, nullptr, TRUE);
  Pump(tip);

  const platform::Surface picture = platform::Screenshot::Window(tip);
  const auto path = machine_.Folder() / ("tooltip-" + std::to_string(GetParam()) + ".png");
  EXPECT_TRUE(platform::Screenshot::WritePng(platform::Screenshot::Screen(), path));
  if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  // The rectangle starts inside out, so the first ink pixel sets all four edges. Right and bottom
  // lie one past the ink: a lone pixel at (5, 3) gives 5, 3, 6, 4. The outermost pixels are
  // skipped, so a one-pixel border does not count as ink.
  RECT ink{picture.Width(), picture.Height(), 0, 0};
  for (int y = 1; y < picture.Height() - 1; ++y)
    for (int x = 1; x < picture.Width() - 1; ++x) {
      if (picture.At(x, y) == Colour(COLOR_INFOBK)) continue;
      ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                 std::max<LONG>(ink.bottom, y + 1)};
    }
  EXPECT_LE(ink.right - ink.left, 300);
  EXPECT_GT(ink.right - ink.left, 200);  // the text was wrapped near the width, not word by word
  TEXTMETRICW metrics{};
  const HDC dc = GetDC(tip);
  // The tip's own font is selected so that tmHeight is the height of one line as the tip draws it.
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(tip, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(tip, dc);
  EXPECT_GT(ink.bottom - ink.top, metrics.tmHeight);  // more than one line

  // Still on the control: it stays; off it: it goes at the next check.
  Wait(tip, 1000);
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(asked_.notifications.size(), 1u);
  // This point is inside the owner, which spans 100 to 500 by 100 to 300, but off the control.
  machine_->Get<platform::Input>().MoveTo(POINT{450, 250});
  Wait(tip, 100);
  EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_P(ToolTips, AnInactiveTipNeverAsks) {
  INITCOMMONCONTROLSEX init{sizeof(init), ICC_TAB_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  const HWND tip = MakeTip();
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  MoveOnto(control_, tip);
  // Longer than the 500 ms after which an active tip asks, so silence here comes from the
  // deactivation.
  Wait(tip, 600);
  EXPECT_TRUE(asked_.notifications.empty());
  EXPECT_FALSE(IsWindowVisible(tip));

  SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
  MoveOnto(owner_, tip);  // off the control, then onto it again
  MoveOnto(control_, tip);
  Wait(tip, 500);
  EXPECT_EQ(asked_.notifications.size(), 1u);
}

// Runs each test at 100 and 125 percent scaling; GetParam returns the DPI.
INSTANTIATE_TEST_SUITE_P(Dpi, ToolTips, ::testing::Values(96, 120));

}  // namespace
