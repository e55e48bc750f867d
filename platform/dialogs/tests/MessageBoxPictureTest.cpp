#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/dialogs/tests/DialogDriver.h"
#include "platform/gdi/Screenshot.h"
#include "platform/gdi/tests/FontFile.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBoxes.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"
#include "win/kernel.h"

namespace {

// The width of a line of the message font (Liberation Sans in place of Tahoma 8 pt), read from
// the font file with FreeType.
int ReferenceWidth(std::u16string_view text, int dpi) {
  return gditest::FontFile(gditest::kSans, MulDiv(8, dpi, 72)).Advances(text);
}

platform::Bgra Colour(int index) {
  const COLORREF c = GetSysColor(index);
  return platform::Bgra{GetBValue(c), GetGValue(c), GetRValue(c), 255};
}

// The box of the pixels in `area` that differ from `background`; empty when there are none.
RECT Ink(const platform::Surface& picture, const RECT& area, platform::Bgra background) {
  RECT ink{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      platform::Bgra p = picture.At(x, y);
      p.a = 255;
      if (p == background) continue;
      ink.left = std::min<LONG>(ink.left, x);
      ink.top = std::min<LONG>(ink.top, y);
      ink.right = std::max<LONG>(ink.right, x + 1);
      ink.bottom = std::max<LONG>(ink.bottom, y + 1);
    }
  return ink;
}

RECT Relative(HWND hwnd, HWND to) {
  RECT r{};
  RECT origin{};
  GetWindowRect(hwnd, &r);
  GetWindowRect(to, &origin);
  OffsetRect(&r, -origin.left, -origin.top);
  return r;
}

TEST(MessageBoxPicture, ManualBoxesShowTheirIconCaptionAndTextAndTakeTheMouse) {
  const std::u16string text = u"Your installation is corrupt.  Please re-install.";
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    platform::TestMachine machine;
    machine->Get<platform::Screen>().SetDpi(dpi);
    machine->Get<platform::MessageBoxes>().SetManual(true);
    int answer = 0;
    std::thread shower([&] { answer = MessageBoxW(nullptr, text.c_str(), u"Error", MB_OK | MB_ICONERROR); });

    HWND box = nullptr;
    HWND label = nullptr;
    for (int i = 0; i < 1000 && (label == nullptr || !IsWindowVisible(box)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      box = FindWindowW(u"#32770", u"Error");
      label = box != nullptr ? GetDlgItem(box, 0xFFFF) : nullptr;
    }
    ASSERT_NE(label, nullptr);
    dialogtest::WaitPainted(box);
    const platform::Surface picture = platform::Screenshot::Window(box);

    // The text's ink lies in its static, no wider than the line the font gives.
    const RECT area = Relative(label, box);
    const RECT ink = Ink(picture, area, Colour(COLOR_BTNFACE));
    EXPECT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, area.left);
    EXPECT_LE(ink.right, area.left + ReferenceWidth(text, dpi));
    EXPECT_GT(ink.right - ink.left, ReferenceWidth(text, dpi) * 9 / 10);

    // The error icon left of the text: its red disc, the icon's size.
    const HWND iconStatic = GetDlgItem(box, 0x14);
    ASSERT_NE(iconStatic, nullptr);
    const RECT iconArea = Relative(iconStatic, box);
    const int iconSize = GetSystemMetrics(SM_CXICON);
    EXPECT_EQ(iconArea.right - iconArea.left, iconSize);
    EXPECT_LE(iconArea.right, area.left);
    platform::Bgra disc = picture.At(iconArea.left + iconSize / 4, iconArea.top + iconSize * 27 / 32);
    disc.a = 255;
    EXPECT_EQ(disc, (platform::Bgra{32, 32, 208, 255}));

    // The caption's ink: in the title bar, left of its middle.
    RECT client{};
    GetClientRect(box, &client);
    POINT clientOrigin{0, 0};
    ClientToScreen(box, &clientOrigin);
    RECT window{};
    GetWindowRect(box, &window);
    const int frame = clientOrigin.x - window.left;
    const RECT titleBar{frame, frame, picture.Width() - frame, clientOrigin.y - window.top};
    const RECT titleInk = Ink(picture, titleBar, Colour(COLOR_ACTIVECAPTION));
    EXPECT_LT(titleInk.left, titleInk.right);
    EXPECT_LT(titleInk.right, picture.Width() / 2);

    // The user clicks OK.
    machine->Get<platform::Input>().Click(GetDlgItem(box, IDOK));
    shower.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(FindWindowW(u"#32770", u"Error"), nullptr);
  }
}

}  // namespace
