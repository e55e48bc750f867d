#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/commdlg/tests/FileDialogFixture.h"
#include "platform/dialogs/tests/DialogDriver.h"
#include "platform/gdi/Screenshot.h"
#include "platform/gdi/tests/FontFile.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"

namespace {

using filedialogtest::DialogThread;
using platform::OpenFileDialog;

platform::Bgra Colour(int index) {
  const COLORREF c = GetSysColor(index);
  return platform::Bgra{GetBValue(c), GetGValue(c), GetRValue(c), 255};
}

bool HasInk(const platform::Surface& picture, const RECT& area, platform::Bgra background) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      platform::Bgra p = picture.At(x, y);
      p.a = 255;
      if (p != background) return true;
    }
  return false;
}

class FileDialogPicture : public filedialogtest::FileDialogFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Writes the picture into the machine's folder, and where SONAVEL_KEEP_SCREENSHOTS names.
  void Keep(const platform::Surface& picture, const std::string& name) {
    const auto file = machine.Folder() / name;
    EXPECT_TRUE(platform::Screenshot::WritePng(picture, file));
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
};

// The dialog as the screen shows it: one row of the list per item, as tall as the dialog font's
// line, the selected row highlighted across the list, rows past the last item empty; the folder
// shown above the list.
TEST_P(FileDialogPicture, TheListShowsOneFontLineARowWithTheSelectionHighlighted) {
  const int dpi = GetParam();
  machine->Get<platform::Screen>().SetDpi(dpi);
  OPENFILENAMEW request = Request();
  DialogThread shower(dialogs(), request);
  const HWND dialog = shower.Shown();
  ASSERT_NE(dialog, nullptr);
  const HWND list = GetDlgItem(dialog, OpenFileDialog::kFolderList);
  SendMessageW(list, LB_SETCURSEL, 3, 0);  // "Player.exe"
  DialogThread::Settle(dialog);

  const platform::Surface picture = platform::Screenshot::Window(dialog);
  Keep(picture, "open-dialog-" + std::to_string(dpi) + ".png");

  // "MS Shell Dlg" 8 pt is drawn with Liberation Sans at the screen's pixels per em.
  const int row = gditest::FontFile(gditest::kSans, MulDiv(8, dpi, 72)).Height();
  const RECT client = dialogtest::ClientAreaIn(list, dialog);
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  ASSERT_EQ(count, 5);
  ASSERT_GT(client.bottom - client.top, (count + 1) * row);
  const platform::Bgra window = Colour(COLOR_WINDOW);
  const platform::Bgra highlight = Colour(COLOR_HIGHLIGHT);
  const int edge = client.right - 2;  // right of any text
  const int selectedTop = client.top + 3 * row;
  EXPECT_EQ(picture.At(edge, selectedTop - 1), window);
  EXPECT_EQ(picture.At(edge, selectedTop), highlight);
  EXPECT_EQ(picture.At(client.left, selectedTop + row - 1), highlight);
  EXPECT_EQ(picture.At(edge, selectedTop + row), window);
  for (int i = 0; i < count; ++i) {
    if (i == 3) continue;
    const RECT line{client.left, client.top + i * row, client.right, client.top + (i + 1) * row};
    EXPECT_TRUE(HasInk(picture, line, window)) << i;
  }
  EXPECT_FALSE(HasInk(picture, RECT{client.left, client.top + count * row, client.right, client.bottom}, window));
  EXPECT_TRUE(HasInk(picture, dialogtest::ClientAreaIn(GetDlgItem(dialog, OpenFileDialog::kFolderText), dialog), Colour(COLOR_BTNFACE)));

  // The type box dropped: its list below it as tall as the box was made, the chosen filter
  // highlighted, a row a line.
  const HWND types = GetDlgItem(dialog, OpenFileDialog::kTypeBox);
  input().Click(types);
  ASSERT_TRUE(DialogThread::WaitFor(dialog, [&] { return SendMessageW(types, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }));
  const HWND dropped = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(dropped, nullptr);
  DialogThread::Settle(dropped);
  const platform::Surface screen = platform::Screenshot::Screen();
  Keep(screen, "open-dialog-types-" + std::to_string(dpi) + ".png");
  RECT face{};
  RECT place{};
  GetWindowRect(types, &face);
  GetWindowRect(dropped, &place);
  const int border = GetSystemMetrics(SM_CYBORDER);
  EXPECT_EQ(place.top, face.bottom);
  RECT made{0, 0, 0, 80};  // the type box's height in the template: whole rows below its face
  MapDialogRect(dialog, &made);
  EXPECT_EQ(place.bottom - place.top, (made.bottom - (face.bottom - face.top) - 2 * border) / row * row + 2 * border);
  EXPECT_EQ(screen.At(place.right - border - 2, place.top + border), highlight);
  EXPECT_EQ(screen.At(place.right - border - 2, place.top + border + row - 1), highlight);
  EXPECT_EQ(screen.At(place.right - border - 2, place.top + border + row), window);
  EXPECT_TRUE(HasInk(screen, RECT{place.left + border, place.top + border + row, place.right - border, place.bottom - border}, window));

  input().Press(VK_ESCAPE);  // closes the list only
  ASSERT_TRUE(DialogThread::WaitFor(dialog, [&] { return SendMessageW(types, CB_GETDROPPEDSTATE, 0, 0) == FALSE; }));
  input().Click(GetDlgItem(dialog, IDCANCEL));
  shower.Join();
  EXPECT_FALSE(shower.result);
  EXPECT_EQ(shower.error, 0u);
}

INSTANTIATE_TEST_SUITE_P(Dpi, FileDialogPicture, ::testing::Values(96, 120));

}  // namespace
