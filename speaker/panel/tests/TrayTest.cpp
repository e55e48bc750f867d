// The panel in the notification area, started as a user starts it: hidden into its icon and
// brought back, by the icon, its own minimise button, the restore message and a second instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "PanelSession.h"
#include "TransparentButtonDialog.h"
#include "platform/gdi/Screenshot.h"
#include "platform/shell/NotificationArea.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "win/user.h"

namespace {

using namespace std::chrono_literals;
using panel_test::PanelSession;
using platform::NotificationArea;
using platform::WindowsVersion;

constexpr UINT kTrayCallback = 0x8064;

NotificationArea& Tray(PanelSession& session) { return session.Machine()->Get<NotificationArea>(); }

bool ShownAtFullSize(HWND panel) { return IsWindowVisible(panel) && !IsIconic(panel); }

// The top-level windows titled "Sonavel", of every program.
int PanelsOnTheMachine() {
  int count = 0;
  for (HWND window = FindWindowW(nullptr, u"Sonavel"); window != nullptr;
       window = FindWindowExW(nullptr, window, nullptr, u"Sonavel"))
    ++count;
  return count;
}

// Starts the program with "Minimize" and waits for its icon, watching that the panel never shows
// at its full size meanwhile; the panel, null when it never came.
HWND StartMinimized(PanelSession& session, bool& shownAtFullSize, std::u16string arguments = u"Minimize") {
  session.Start(std::move(arguments));
  HWND panel = session.WaitForPanel();
  if (panel == nullptr) return nullptr;
  shownAtFullSize = false;
  const bool iconCame = session.AdvanceUntil([&] {
    shownAtFullSize = shownAtFullSize || ShownAtFullSize(panel);
    return !Tray(session).Icons().empty();
  });
  return iconCame ? panel : nullptr;
}

TEST(Tray, AMinimizeStartShowsOnlyTheIconUntilItIsDoubleClicked) {
  const panel_test::ArtFile background("New_window_base.png");
  const struct {
    WindowsVersion version;
    int dpi;
  } runs[] = {{WindowsVersion::XP, 96}, {WindowsVersion::XP, 120}, {WindowsVersion::Vista, 96},
              {WindowsVersion::Vista, 120}};
  for (const auto [version, dpi] : runs) {
    SCOPED_TRACE(static_cast<int>(version) * 1000 + dpi);
    PanelSession session;
    session.SetVersion(version);
    session.SetDpi(dpi);
    session.StoreSetting(u"mDisplayAllowed", 0);
    bool shownAtFullSize = true;
    HWND panel = StartMinimized(session, shownAtFullSize);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(shownAtFullSize);
    // Quiet for a while: still hidden, one icon.
    session.AdvanceUntil([] { return false; }, 10ms, 200ms);
    EXPECT_FALSE(IsWindowVisible(panel));

    const auto icons = Tray(session).Icons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].hwnd, panel);
    EXPECT_EQ(icons[0].id, 0u);
    EXPECT_EQ(icons[0].callbackMessage, kTrayCallback);
    EXPECT_EQ(icons[0].icon, g_hTrayIcon);
    EXPECT_NE(icons[0].icon, nullptr);
    EXPECT_EQ(icons[0].tip, u"Sonavel");

    // Where the panel would stand, the desktop shows.
    const platform::Surface shot = panel_test::ThroughPng(
        platform::Screenshot::Screen(),
        std::string("minimized-start-") + (version == WindowsVersion::XP ? "xp-" : "vista-") + std::to_string(dpi));
    const RECT work = session.Machine()->Get<platform::Screen>().WorkArea();
    const double scale = dpi / 96.0;
    const int x = static_cast<int>(((work.right - work.left) / 2 - background.Width() / 2) * scale);
    const int y = static_cast<int>(((work.bottom - work.top) / 2 - background.Height() / 2) * scale);
    const platform::Bgra desktop = shot.At(2, 2);
    int differing = 0;
    for (int py = std::max(y, 0); py < std::min(y + background.Height(), shot.Height() - 40); py += 7)
      for (int px = std::max(x, 0); px < std::min(x + background.Width(), shot.Width()); px += 7)
        differing += shot.At(px, py) != desktop;
    EXPECT_EQ(differing, 0);

    ASSERT_TRUE(Tray(session).DoubleClick(panel, 0));
    EXPECT_TRUE(session.AdvanceUntil([&] { return ShownAtFullSize(panel) && Tray(session).Icons().empty(); }));
    EXPECT_EQ(GetForegroundWindow(), panel);
    session.End();
  }
}

// Hidden by its own button, activated without showing by the restore message's 0x100, and a
// second hide while hidden refused by the shell as the same icon.
TEST(Tray, TheMinimiseButtonAndTheRestoreAndHideMessages) {
  PanelSession session;
  session.StoreSetting(u"mDisplayAllowed", 0);
  bool shownAtFullSize = true;
  HWND panel = StartMinimized(session, shownAtFullSize);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(Tray(session).DoubleClick(panel, 0));
  ASSERT_TRUE(session.AdvanceUntil([&] { return ShownAtFullSize(panel) && PanelSession::Painted(panel); }));

  RECT button{};
  GetWindowRect(GetDlgItem(panel, IDC_MINIMIZE), &button);
  session.Machine()->Get<platform::Input>().ClickAt(
      POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  EXPECT_TRUE(session.AdvanceUntil([&] { return !IsWindowVisible(panel) && Tray(session).Icons().size() == 1; }));

  EXPECT_EQ(SendMessageW(panel, CQuenbyDlg::kRestorePanel, CQuenbyDlg::kRestoreWithoutShowing, 0), 1);
  EXPECT_TRUE(Tray(session).Icons().empty());
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_EQ(GetForegroundWindow(), panel);

  for (int hide = 0; hide < 2; ++hide) {
    EXPECT_EQ(SendMessageW(panel, CQuenbyDlg::kHideToTray, CQuenbyDlg::kHideToTray, CQuenbyDlg::kHideToTray), 1);
    EXPECT_EQ(Tray(session).Icons().size(), 1u) << hide;
    EXPECT_FALSE(IsWindowVisible(panel)) << hide;
  }
  // Any other mouse message on the icon does nothing.
  ASSERT_TRUE(Tray(session).Click(panel, 0));
  session.AdvanceUntil([] { return false; }, 10ms, 100ms);
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_EQ(Tray(session).Icons().size(), 1u);

  // The program's end takes the icon with it.
  session.End();
  EXPECT_TRUE(Tray(session).Icons().empty());
}

TEST(Tray, ASecondInstanceShowsTheHiddenPanelOrClosesItAndShowsNothing) {
  for (const char16_t* arguments : {u"", u"Close"}) {
    SCOPED_TRACE(arguments[0] == 0 ? "none" : "Close");
    PanelSession session;
    session.StoreSetting(u"mDisplayAllowed", 0);
    bool shownAtFullSize = true;
    HWND panel = StartMinimized(session, shownAtFullSize);
    ASSERT_NE(panel, nullptr);
    session.RunAnother(arguments);
    EXPECT_LE(PanelsOnTheMachine(), 1);
    if (arguments[0] == 0) {
      EXPECT_TRUE(session.AdvanceUntil([&] { return ShownAtFullSize(panel) && Tray(session).Icons().empty(); }));
      EXPECT_TRUE(session.Running());
    } else {
      EXPECT_TRUE(session.AdvanceUntil([&] { return !session.Running(); }));
      EXPECT_TRUE(Tray(session).Icons().empty());
      EXPECT_EQ(PanelsOnTheMachine(), 0);
    }
    session.End();
    // The second instance left the first one's values alone: its end saved its settings.
    EXPECT_EQ(session.Setting(u"mDisplayAllowed"), 0u);
    EXPECT_TRUE(session.Setting(u"mToolTipsOn").has_value());
  }
}

}  // namespace
