/*
 * Compares pixels and window rectangles of a running wizard at 96 and 120 DPI. A script with one
 * full-size and one smaller page is built; the full page is measured, then SetPage moves to the
 * small one and a screenshot is sampled around and inside it. Positions are given in script units
 * and go through Scaled, so the same checks serve both DPI values.
 */
#include <gtest/gtest.h>

#include <string>

#include "registration/wizard/tests/WizardFixture.h"

namespace {

constexpr COLORREF kLeft = RGB(200, 40, 40);
constexpr COLORREF kRight = RGB(40, 40, 200);
constexpr COLORREF kBelow = RGB(0, 128, 0);

class Pictures : public wizardtest::WizardFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The base constructor has already set 96 DPI; this must follow it and come before Build.
  Pictures() { SetDpi(GetParam()); }
  // Integer division rounds down: at 120 DPI 616 becomes 770, and 99 becomes 123.
  int Scaled(int value) const { return value * GetParam() / 96; }

  // The screenshot starts at the window's corner, frame included, so client points go through
  // screen coordinates first.
  COLORREF At(const platform::Surface& shot, POINT client) {
    POINT screen = client;
    ClientToScreen(wizard_->m_hWnd, &screen);
    RECT window{};
    GetWindowRect(wizard_->m_hWnd, &window);
    const platform::Bgra p = shot.At(screen.x - window.left, screen.y - window.top);
    return RGB(p.r, p.g, p.b);
  }
};

// The wizard's client holds the scaled WIND size; around a smaller page the controller's own
// background shows: its bitmap at the top left, scaled, and its colour below.
TEST_P(Pictures, TheWizardHoldsItsPagesAndPaintsAroundThem) {
  RegWind& wizard = Build(
      u">PAGE -PG0 0 0 616 480 0 Full page\r\n"
      u">PUSHBUTTON -NXT 506 440 100 30 101 2001 0 Next\r\n"
      u">SETPAGECOLOR 255 255 255\r\n"
      u">PAGE -PG1 100 100 300 200 0 Small page\r\n",
      u">ACCESSIBILITY -all, +scaling\r\n>SETPAGEBACKGROUND WBACK 0\r\n>SETPAGECOLOR 0 128 0\r\n"
      u">WIND CRV2 0 0 616 480 400000 Registration\r\n");
  wizard.Start(-1);
  Pump();
  RECT client{};
  wizard.GetClientRect(&client);
  EXPECT_EQ(client.right, Scaled(616));
  EXPECT_EQ(client.bottom, Scaled(480));

  HWND button = wizard.FindByCode(FourCharCode("-NXT"))->GetWindow()->m_hWnd;
  RECT rect{};
  GetWindowRect(button, &rect);
  MapWindowPoints(nullptr, wizard.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_GT(rect.left, 0);
  EXPECT_LE(rect.right, client.right);
  EXPECT_LE(rect.bottom, client.bottom);
  Shot("wizard_full_" + std::to_string(GetParam()));

  wizard.SetPage(1);
  WCHAR title[32] = {};
  wizard.GetWindowText(title, 32);
  EXPECT_EQ(std::u16string(title), u"Small page");
  EXPECT_FALSE(IsWindowVisible(button));
  const platform::Surface shot = Shot("wizard_small_page_" + std::to_string(GetParam()));
  EXPECT_EQ(At(shot, {0, 0}), kLeft);
  // The last pixel of the left square: 3 at 96 DPI, 4 at 120.
  EXPECT_EQ(At(shot, {Scaled(4) - 1, Scaled(4) - 1}), kLeft);
  EXPECT_EQ(At(shot, {Scaled(8) - 1, 0}), kRight);
  // The first row below the bitmap, then points beside the page, which spans 100 to 400 across in
  // script units.
  for (POINT p : {POINT{0, Scaled(4)}, POINT{Scaled(50), Scaled(50)}, POINT{client.right - 1, client.bottom - 1},
                  POINT{Scaled(99) - 1, Scaled(200)}, POINT{Scaled(450), Scaled(150)}})
    EXPECT_EQ(At(shot, p), kBelow) << p.x << "," << p.y;
  // Where the first page's button was, the wizard's colour shows.
  EXPECT_EQ(At(shot, {Scaled(556), Scaled(455)}), kBelow);
  // The page itself, in its own colour.
  EXPECT_EQ(At(shot, {Scaled(250), Scaled(250)}), RGB(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(Dpi, Pictures, ::testing::Values(96, 120));

}  // namespace
