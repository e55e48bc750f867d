/*
 * Opens a real modal BetterDialog on a test machine and checks it from inside its own message
 * loop. DoModal does not return until the dialog ends, so each test stores its checks in onShown,
 * and a timer calls them once the window is visible. The step must finish by ending the dialog,
 * through a click or a key, and the value DoModal returns tells the test how it ended. One test,
 * run at two DPI values, covers the bitmaps that replace placeholder texts; the other covers
 * colours, icons and cancelling.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "platform/user/Taskbar.h"
#include "registration/kit/BetterDialog.h"
#include "registration/kit/tests/KitFixture.h"
#include "registration/kit/tests/KitPictures.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

constexpr UINT kTemplate = 300;

// Runs a step once the modal dialog is shown, from a timer of its own loop; a dialog still
// running long after ends with -1, so a step that failed before ending it fails the test.
class ScriptedDialog : public BetterDialog {
 public:
  static constexpr UINT_PTR kStep = 1;
  static constexpr UINT_PTR kWatchdog = 2;

  ScriptedDialog() : BetterDialog(kTemplate) {}

  BOOL OnInitDialog() override {
    // The base class sets the dialog up first; the timers need the window, which exists by now.
    BetterDialog::OnInitDialog();
    SetTimer(kStep, 10, nullptr);
    SetTimer(kWatchdog, 20000, nullptr);
    return TRUE;
  }
  std::function<void(ScriptedDialog&)> onShown;
  std::vector<BOOL> exchanges;

 protected:
  // Records only the direction of each exchange: TRUE for reading the controls, FALSE for filling
  // them.
  void DoDataExchange(CDataExchange* exchange) override { exchanges.push_back(exchange->m_bSaveAndValidate); }
  void OnTimer(UINT_PTR id) {
    if (id == kWatchdog) return EndDialog(-1);
    // Leaves the timer running, so the check is repeated at the next tick until the window can be
    // seen.
    if (!IsWindowVisible()) return;  // the loop shows it when it first goes idle
    // Stopped before the step runs, because the step may handle messages itself and would
    // otherwise be entered a second time.
    KillTimer(id);
    if (onShown) onShown(*this);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptedDialog, BetterDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class BetterDialogs : public kittest::KitPictureFixture {
 protected:
  static CRect Placement(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // A rectangle is passed as two points, which turns its screen coordinates into the parent's
    // client coordinates.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return CRect(rect);
  }
};

TEST_P(BetterDialogs, PlaceholdersShowTheirBitmapsAndButtonFourEndsTheDialog) {
  ScriptedDialog dialog;
  dialog.SetAppWindow(true);
  // A failed ASSERT leaves only the lambda, not the test. The dialog then stays open until the
  // watchdog ends it with -1, and this flag stays false.
  bool checked = false;
  dialog.onShown = [&](ScriptedDialog& d) {
    const HWND placeholder = d.GetDlgItem(101)->m_hWnd;
    const HWND lower = d.GetDlgItem(102)->m_hWnd;
    const HWND missing = d.GetDlgItem(103)->m_hWnd;
    // Controls 101 and 103 each get a picture window and are hidden. Control 102, whose text
    // starts with a small bmp_, stays an ordinary visible text.
    ASSERT_EQ(d.Pictures().size(), 2u);
    const CDibWnd& picture = *d.Pictures()[0];
    const CDibWnd& empty = *d.Pictures()[1];

    EXPECT_FALSE(IsWindowVisible(placeholder));
    EXPECT_TRUE(IsWindowVisible(lower));
    EXPECT_FALSE(IsWindowVisible(missing));
    WCHAR text[16] = {};
    GetWindowTextW(picture.m_hWnd, text, 16);
    EXPECT_EQ(std::u16string(text), u"BMap");
    EXPECT_EQ(GetDlgCtrlID(picture.m_hWnd), 333);
    // Each picture comes directly behind its placeholder in the window order, so the order of the
    // controls around it is kept.
    EXPECT_EQ(GetWindow(placeholder, GW_HWNDNEXT), picture.m_hWnd);
    EXPECT_EQ(GetWindow(missing, GW_HWNDNEXT), empty.m_hWnd);
    GetWindowTextW(lower, text, 16);
    EXPECT_EQ(std::u16string(text), u"bmp_LOGO");
    EXPECT_NE(GetWindow(lower, GW_HWNDNEXT), picture.m_hWnd);

    // At the placeholder's place, in the dialog font's base units.
    RECT units{10, 10, 50, 40};
    d.MapDialogRect(&units);
    const CRect place = Placement(picture.m_hWnd);
    EXPECT_EQ(place, CRect(units));
    EXPECT_EQ(Placement(placeholder), place);
    // The picture for 103 exists although no bitmap could be loaded for it.
    EXPECT_FALSE(const_cast<CDibWnd&>(empty).Dib().IsLoaded());

    const platform::Surface shot = platform::Screenshot::Window(d.m_hWnd);
    // The DPI is part of the name, so the two runs write separate pictures.
    platform::Screenshot::WritePng(shot, machine_.Folder() / ("better-" + std::to_string(GetParam()) + ".png"));
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      platform::Screenshot::WritePng(shot, std::filesystem::path(keep) / ("better-" + std::to_string(GetParam()) + ".png"));
    POINT origin{0, 0};
    ClientToScreen(d.m_hWnd, &origin);
    RECT window{};
    GetWindowRect(d.m_hWnd, &window);
    CRect onShot = place;
    // The shot includes the title bar and border while the placement counts from the client area,
    // so it is moved by the distance between the two corners.
    onShot.OffsetRect(origin.x - window.left, origin.y - window.top);
    ExpectPixels(shot, onShot, [&](int x, int y) {
      // The logo is stretched by taking the nearest source pixel, rounded down: at twice the
      // width, columns 0 and 1 both show logo column 0.
      return kittest::kLogo.colour(x * kittest::kLogo.width / place.Width(), y * kittest::kLogo.height / place.Height());
    });

    EXPECT_NE(d.GetExStyle() & WS_EX_APPWINDOW, 0u);
    const auto buttons = machine_->Get<platform::Taskbar>().Buttons();
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), d.m_hWnd), buttons.end());
    // Set before the click, which ends the dialog with the button's id, 4.
    checked = true;
    machine_->Get<platform::Input>().Click(d.GetDlgItem(4)->m_hWnd);
  };
  EXPECT_EQ(dialog.DoModal(), 4);
  EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Dpi, BetterDialogs, ::testing::Values(96, 120));

using BetterDialogMessages = kittest::KitFixture;

TEST_F(BetterDialogMessages, TextsFollowTheWindowTextColourAndCancelReadsTheControlsFirst) {
  ScriptedDialog dialog;
  HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
  dialog.SetIcon(icon);
  dialog.SetBringToFront(true);
  dialog.onShown = [&](ScriptedDialog& d) {
    EXPECT_EQ(d.GetIcon(TRUE), icon);
    EXPECT_EQ(d.GetIcon(FALSE), icon);
    EXPECT_EQ(GetForegroundWindow(), d.m_hWnd);

    HDC dc = CreateCompatibleDC(nullptr);
    const HWND text = d.GetDlgItem(102)->m_hWnd;
    auto colourFor = [&](UINT message) {
      // An odd colour set beforehand, so a handler that leaves the device context alone cannot
      // pass by chance.
      SetTextColor(dc, RGB(1, 2, 3));
      const auto brush = d.SendMessage(message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(text));
      EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
      EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
      return GetTextColor(dc);
    };
    EXPECT_EQ(colourFor(WM_CTLCOLORSTATIC), GetSysColor(COLOR_WINDOWTEXT));
    const COLORREF classic = GetSysColor(COLOR_WINDOWTEXT);
    // Switching high contrast on tells the top-level windows.
    machine_->Get<platform::Screen>().SetHighContrast(true);
    EXPECT_TRUE(AccessibilitySettings::Get().IsHighContrast());
    // If high contrast kept the same text colour, the comparisons below would prove nothing.
    ASSERT_NE(GetSysColor(COLOR_WINDOWTEXT), classic);
    EXPECT_EQ(colourFor(WM_CTLCOLORSTATIC), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(colourFor(WM_CTLCOLORBTN), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(d.SendMessage(WM_SETTINGCHANGE), 1);
    DeleteDC(dc);

    // Drops the exchanges made so far, so that what is left at the end comes from cancelling.
    d.exchanges.clear();
    d.GetDlgItem(104)->SetFocus();
    machine_->Get<platform::Input>().Press(VK_ESCAPE);
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.exchanges, std::vector<BOOL>{TRUE});
}

}  // namespace
