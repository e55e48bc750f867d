#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/commdlg/tests/FileDialogFixture.h"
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

// A control's client area within the picture of its dialog's window.
RECT ClientIn(HWND control, HWND dialog) {
  RECT client{};
  GetClientRect(control, &client);
  POINT origin{0, 0};
  ClientToScreen(control, &origin);
  RECT window{};
  GetWindowRect(dialog, &window);
  OffsetRect(&client, origin.x - window.left, origin.y - window.top);
  return client;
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

class FileDialogPicture : public filedialogtest::FileDialogFixture, public ::testing::WithParamInterface<int> {};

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
  const auto file = machine.Folder() / ("open-dialog-" + std::to_string(dpi) + ".png");
  EXPECT_TRUE(platform::Screenshot::WritePng(picture, file));
  if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);

  // "MS Shell Dlg" 8 pt is drawn with Liberation Sans at the screen's pixels per em.
  const int row = gditest::FontFile(gditest::kSans, MulDiv(8, dpi, 72)).Height();
  const RECT client = ClientIn(list, dialog);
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
  EXPECT_TRUE(HasInk(picture, ClientIn(GetDlgItem(dialog, OpenFileDialog::kFolderText), dialog), Colour(COLOR_BTNFACE)));

  input().Click(GetDlgItem(dialog, IDCANCEL));
  shower.Join();
  EXPECT_FALSE(shower.result);
  EXPECT_EQ(shower.error, 0u);
}

INSTANTIATE_TEST_SUITE_P(Dpi, FileDialogPicture, ::testing::Values(96, 120));

}  // namespace
