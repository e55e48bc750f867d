/*
 * Checks the painted notification area pixel by pixel at two DPI settings. Two icons are added
 * through Shell_NotifyIconW, then the screen is captured three times: with the cursor elsewhere,
 * with it resting on the first icon, and after it has left. The captures are compared with system
 * colours and with the icon's computed pattern, so the steps must run in this order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/shell/NotificationArea.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"
#include "win/shell.h"

namespace {

// COLORREF keeps red in its low byte while Bgra starts with blue, so the channels are taken apart.
// Alpha is 255 to equal an opaque screen pixel.
platform::Bgra Colour(int index) {
  const COLORREF c = GetSysColor(index);
  return platform::Bgra{GetBValue(c), GetGValue(c), GetRValue(c), 255};
}

// The 16 x 16 entry of the icon (see gdi/tests/data/make_icons.py): diagonal colour bands, the
// four right-hand columns masked out.
platform::Bgra IconPixel(int x, int y) {
  // At (3, 2) the band is 5, giving green 175 and red 80; at (9, 7) the sum 16 wraps to band 0.
  // The largest product is 240, which fits a byte.
  const int i = (x + y) % 16;
  return platform::Bgra{7, static_cast<BYTE>(255 - i * 16), static_cast<BYTE>(i * 16), 255};
}

// Captures the screen and writes it as a PNG into the machine's folder. When the environment
// variable names a folder, a copy goes there and replaces an older one; copy_file throws if that
// folder cannot take it.
platform::Surface Shot(const platform::TestMachine& machine, const std::string& name) {
  const platform::Surface screen = platform::Screenshot::Screen();
  const auto path = machine.Folder() / (name + ".png");
  EXPECT_TRUE(platform::Screenshot::WritePng(screen, path));
  if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  return screen;
}

class TrayPicture : public ::testing::TestWithParam<int> {};

// Icons stand in their places on the task-bar strip, over its face; the tip of the icon the
// cursor rests on shows above the strip and goes when the cursor leaves.
TEST_P(TrayPicture, IconsAreDrawnInTheStripAndTheHoveredTipAboveIt) {
  platform::TestMachine machine;
  // The DPI is set before the window and the icons exist, so everything is laid out under it.
  machine->Get<platform::Screen>().SetDpi(GetParam());
  WNDCLASSW plain{};
  plain.lpfnWndProc = DefWindowProcW;
  plain.lpszClassName = u"Panel";
  RegisterClassW(&plain);
  const HWND panel = CreateWindowExW(0, u"Panel", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const auto icon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(201), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(icon, nullptr);
  for (UINT id : {0u, 1u}) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = panel;
    data.uID = id;
    // Without NIF_MESSAGE the icons post nothing, so the window needs no more than DefWindowProcW.
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon = icon;
    // The tips end in 0 and 1; adding the id to the digit works for ids up to 9. The zeroed
    // structure supplies the terminator.
    std::u16string tip = u"Sonavel " + std::u16string(1, static_cast<char16_t>(u'0' + id));
    std::copy(tip.begin(), tip.end(), data.szTip);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  }
  auto& area = platform::NotificationArea::Current();
  const RECT first = area.Place(panel, 0).value();
  const RECT second = area.Place(panel, 1).value();

  // The DPI is part of the name, so the two runs do not overwrite each other's kept pictures.
  const platform::Surface plain_ = Shot(machine, "tray-" + std::to_string(GetParam()));
  for (const RECT& place : {first, second})
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(plain_.At(place.left + x, place.top + y), x >= 12 ? Colour(COLOR_BTNFACE) : IconPixel(x, y))
            << x << "," << y;
  EXPECT_EQ(plain_.At(second.right + 1, second.top), Colour(COLOR_BTNFACE));  // between the icons
  // This point is above the strip in the first icon's column, and shows the desktop while nothing
  // is hovered.
  const int above = first.top - platform::Screen::kTaskBarHeight / 2;
  EXPECT_EQ(plain_.At(first.left + 4, above), Colour(COLOR_BACKGROUND));

  ASSERT_TRUE(area.Hover(panel, 0));
  const platform::Surface hovered = Shot(machine, "tray-tip-" + std::to_string(GetParam()));
  const SIZE screen = machine->Get<platform::Screen>().Size();
  const int barTop = screen.cy - platform::Screen::kTaskBarHeight;
  int background = 0;
  int ink = 0;
  // The search starts left of the icon because a tip too wide for the space to the right is moved
  // left to stay on the screen.
  for (int y = barTop - 40; y < barTop; ++y)
    for (int x = first.left - 80; x < screen.cx; ++x) {
      background += hovered.At(x, y) == Colour(COLOR_INFOBK) ? 1 : 0;
      // The tip's frame and its letters share this colour.
      ink += hovered.At(x, y) == Colour(COLOR_INFOTEXT) ? 1 : 0;
    }
  EXPECT_GT(background, 0);
  EXPECT_GT(ink, 0);

  // The cursor leaves the icon without any call to the area, and the whole region searched above
  // must be desktop again.
  SetCursorPos(10, 10);
  const platform::Surface left = platform::Screenshot::Screen();
  for (int y = barTop - 40; y < barTop; ++y)
    for (int x = first.left - 80; x < screen.cx; ++x) ASSERT_EQ(left.At(x, y), Colour(COLOR_BACKGROUND));
  DestroyIcon(icon);
}

// The icons are compared over the same 16 x 16 pixels at both settings.
INSTANTIATE_TEST_SUITE_P(Dpi, TrayPicture, ::testing::Values(96, 120));

}  // namespace
