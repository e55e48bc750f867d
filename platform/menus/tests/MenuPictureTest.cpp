#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/Screenshot.h"
#include "platform/gdi/tests/FontFile.h"
#include "platform/machine/TestMachine.h"
#include "platform/menus/Menus.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"
#include "win/kernel.h"

namespace {

// tmHeight of the menu font, from the font file: the OS/2 table's Windows ascent and descent at
// the font's pixel size, each rounded up.
int MenuPixelsPerEm() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    metrics.cbSize = sizeof(metrics) - sizeof(int);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  }
  return std::abs(metrics.lfMenuFont.lfHeight);
}

int MenuFontHeight() {
  const int ppem = MenuPixelsPerEm();
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Init_FreeType(&library);
  FT_New_Face(library, "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0, &face);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const double scale = static_cast<double>(ppem) / face->units_per_EM;
  const int height = static_cast<int>(std::ceil(os2->usWinAscent * scale)) + static_cast<int>(std::ceil(os2->usWinDescent * scale));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return height;
}

// The width of a text in the menu font: its advances from the font file.
int MenuTextWidth(std::u16string_view text) { return gditest::FontFile(gditest::kSans, MenuPixelsPerEm()).Advances(text); }

platform::Bgra Colour(int index) {
  const COLORREF c = GetSysColor(index);
  return platform::Bgra{GetBValue(c), GetGValue(c), GetRValue(c), 255};
}

// How many pixels of `area` have exactly the colour.
int Count(const platform::Surface& picture, const RECT& area, platform::Bgra colour) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) count += picture.At(x, y) == colour ? 1 : 0;
  return count;
}

// The screen while a menu is open, and the menu's record.
struct OpenMenu {
  platform::ShownMenu shown;
  platform::Surface screen;
};

// Tracks the menu `make` gives on a thread of its own (the menu waits, in manual mode) and takes
// the screen once its first level is painted, kept as a PNG named `name`; Escape then ends it.
template <class Make>
OpenMenu ShowAndShoot(platform::TestMachine& machine, const std::string& name, Make make) {
  auto& menus = machine->Get<platform::Menus>();
  menus.SetManual(true);
  std::thread ui([&make] {
    WNDCLASSW plain{};
    plain.lpfnWndProc = DefWindowProcW;
    plain.lpszClassName = u"Owner";
    RegisterClassW(&plain);
    const HWND owner = CreateWindowExW(0, u"Owner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
    SetForegroundWindow(owner);
    TrackPopupMenu(make(), TPM_RETURNCMD, 300, 200, 0, owner, nullptr);
    DestroyWindow(owner);
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (menus.Shown().empty() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const platform::ShownMenu shown = menus.Last().value();
  for (int i = 0; i < 2000; ++i) {
    RECT pending{};
    SendMessageW(shown.window, WM_NULL, 0, 0);  // answered only once the loop waits again
    if (!GetUpdateRect(shown.window, &pending, FALSE)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  OpenMenu open{shown, platform::Screenshot::Screen()};
  const auto path = machine.Folder() / (name + ".png");
  EXPECT_TRUE(platform::Screenshot::WritePng(open.screen, path));
  if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  machine->Get<platform::Input>().Press(VK_ESCAPE);
  ui.join();
  return open;
}

class MenuPicture : public ::testing::TestWithParam<int> {};

// An open menu, as the screen shows it: rows as tall as the menu font makes them, the check of a
// checked item and none beside an unchecked one, a greyed item's text in the grey text colour,
// the arrow of a submenu.
TEST_P(MenuPicture, AnOpenMenuShowsItsChecksGreysAndArrows) {
  const int dpi = GetParam();
  platform::TestMachine machine;
  machine->Get<platform::Screen>().SetDpi(dpi);
  const OpenMenu open = ShowAndShoot(machine, "menu-" + std::to_string(dpi),
                                     [] { return GetSubMenu(LoadMenuW(nullptr, MAKEINTRESOURCEW(200)), 0); });
  const platform::ShownMenu& shown = open.shown;
  const platform::Surface& screen = open.screen;

  // Rows: the font's height and 4 pixels (at 96 DPI) each, separators 8, inside a 3-pixel border.
  const int row = MenuFontHeight() + MulDiv(4, dpi, 96);
  std::vector<RECT> rows;
  int y = shown.place.top + 3;
  for (const auto& item : shown.items) {
    const int height = item.separator ? MulDiv(8, dpi, 96) : row;
    rows.push_back(RECT{shown.place.left + 3, y, shown.place.right - 3, y + height});
    y += height;
  }
  EXPECT_EQ(shown.place.bottom, y + 3);
  EXPECT_EQ(screen.At(shown.place.left, shown.place.top), Colour(COLOR_BTNSHADOW));
  EXPECT_EQ(screen.At(shown.place.right - 1, shown.place.bottom - 1), Colour(COLOR_BTNSHADOW));

  auto checkColumn = [&](size_t i) { return RECT{rows[i].left, rows[i].top, rows[i].left + row, rows[i].bottom}; };
  auto textArea = [&](size_t i) { return RECT{rows[i].left + row, rows[i].top, rows[i].right - row, rows[i].bottom}; };
  auto arrowArea = [&](size_t i) { return RECT{rows[i].right - row, rows[i].top, rows[i].right, rows[i].bottom}; };
  ASSERT_TRUE(shown.items[4].checked);
  EXPECT_GT(Count(screen, checkColumn(4), Colour(COLOR_MENUTEXT)), 0);
  ASSERT_FALSE(shown.items[3].checked);
  EXPECT_EQ(Count(screen, checkColumn(3), Colour(COLOR_MENU)), row * row);
  ASSERT_TRUE(shown.items[6].grayed);
  EXPECT_GT(Count(screen, textArea(6), Colour(COLOR_GRAYTEXT)), 0);
  EXPECT_EQ(Count(screen, textArea(6), Colour(COLOR_MENUTEXT)), 0);
  EXPECT_GT(Count(screen, textArea(1), Colour(COLOR_MENUTEXT)), 0);
  ASSERT_TRUE(shown.items[2].popup);
  EXPECT_GT(Count(screen, arrowArea(2), Colour(COLOR_MENUTEXT)), 0);
  EXPECT_EQ(Count(screen, arrowArea(1), Colour(COLOR_MENU)), row * row);
}

// Two columns, the second after a bar break: each as wide as its own texts need (a check's and
// an arrow's room around the widest label), an etched line between them, rows from the top in
// each.
TEST_P(MenuPicture, ABarBreakPutsTheFollowingItemsInAColumnBehindALine) {
  const int dpi = GetParam();
  platform::TestMachine machine;
  machine->Get<platform::Screen>().SetDpi(dpi);
  const OpenMenu open = ShowAndShoot(machine, "menu-columns-" + std::to_string(dpi), [] {
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, u"Alpha");
    AppendMenuW(menu, MF_STRING, 2, u"Beta");
    AppendMenuW(menu, MF_STRING | MF_MENUBARBREAK, 3, u"Gamma wide");
    AppendMenuW(menu, MF_STRING, 4, u"Delta");
    return menu;
  });
  const platform::ShownMenu& shown = open.shown;
  const platform::Surface& screen = open.screen;
  const int row = MenuFontHeight() + MulDiv(4, dpi, 96);
  const int first = row + MenuTextWidth(u"Alpha") + row;
  const int second = row + MenuTextWidth(u"Gamma wide") + row;
  const int gap = MulDiv(6, dpi, 96);
  EXPECT_EQ(shown.place.right - shown.place.left, 3 + first + gap + second + 3);
  EXPECT_EQ(shown.place.bottom - shown.place.top, 3 + 2 * row + 3);
  const int bar = shown.place.left + 3 + first + gap / 2 - 1;
  const int middle = shown.place.top + row;
  EXPECT_EQ(screen.At(bar, middle), Colour(COLOR_BTNSHADOW));
  EXPECT_EQ(screen.At(bar + 1, middle), Colour(COLOR_BTNHIGHLIGHT));
  const int secondLeft = shown.place.left + 3 + first + gap;
  const RECT gamma{secondLeft + row, shown.place.top + 3, secondLeft + second - row, shown.place.top + 3 + row};
  const RECT delta{gamma.left, gamma.bottom, gamma.right, gamma.bottom + row};
  EXPECT_GT(Count(screen, gamma, Colour(COLOR_MENUTEXT)), 0);
  EXPECT_GT(Count(screen, delta, Colour(COLOR_MENUTEXT)), 0);
  const RECT betweenColumns{shown.place.left + 3 + first, shown.place.top + 3, bar, shown.place.bottom - 3};
  EXPECT_EQ(Count(screen, betweenColumns, Colour(COLOR_MENU)),
            (betweenColumns.right - betweenColumns.left) * (betweenColumns.bottom - betweenColumns.top));
}

INSTANTIATE_TEST_SUITE_P(Dpi, MenuPicture, ::testing::Values(96, 120));

}  // namespace
