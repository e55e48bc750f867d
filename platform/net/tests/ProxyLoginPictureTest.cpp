#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/dialogs/tests/DialogDriver.h"
#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/net/ProxyLoginDialog.h"
#include "platform/net/ProxyLoginDialogs.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

using platform::ProxyLoginDialog;

// How many pixels of the area differ from the colour.
int Ink(const platform::Surface& picture, const RECT& area, COLORREF colour) {
  int ink = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const platform::Bgra p = picture.At(x, y);
      ink += RGB(p.r, p.g, p.b) != colour ? 1 : 0;
    }
  return ink;
}

class ProxyLoginPicture : public testing::TestWithParam<int> {};

// The dialog as the screen shows it, at each DPI: the boxes as large as their dialog units make
// them and empty on the window colour, the line naming the proxy drawn; then cancelled by hand.
TEST_P(ProxyLoginPicture, ShowsEmptyBoxesAndTheProxy) {
  const int dpi = GetParam();
  platform::TestMachine machine;
  machine->Get<platform::Screen>().SetDpi(dpi);
  auto& dialogs = machine->Get<platform::ProxyLoginDialogs>();
  dialogs.SetManual(true);
  std::optional<std::pair<std::u16string, std::u16string>> login;
  std::thread shower([&] { login = ProxyLoginDialog(u"proxy.example:8080").Run(nullptr); });
  HWND dialog = nullptr;
  for (int i = 0; i < 2000 && (dialog == nullptr || !IsWindowVisible(dialog)); ++i) {
    if (const auto last = dialogs.Last()) dialog = last->window;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_NE(dialog, nullptr);
  dialogtest::WaitPainted(dialog);

  const platform::Surface picture = platform::Screenshot::Window(dialog);
  const auto file = machine.Folder() / ("proxy-login-" + std::to_string(dpi) + ".png");
  EXPECT_TRUE(platform::Screenshot::WritePng(picture, file));
  if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);

  const HWND user = GetDlgItem(dialog, ProxyLoginDialog::kUserBox);
  const HWND password = GetDlgItem(dialog, ProxyLoginDialog::kPasswordBox);
  RECT units{60, 30, 213, 42};
  MapDialogRect(dialog, &units);
  RECT box{};
  GetWindowRect(user, &box);
  EXPECT_EQ(box.bottom - box.top, units.bottom - units.top);
  EXPECT_EQ(box.right - box.left, units.right - units.left);
  // The password box is empty; the user's box holds nothing but the caret.
  RECT inside = dialogtest::ClientAreaIn(password, dialog);
  InflateRect(&inside, -2, -2);
  EXPECT_EQ(Ink(picture, inside, GetSysColor(COLOR_WINDOW)), 0);
  EXPECT_EQ(GetWindowTextLengthW(user), 0);
  EXPECT_GT(Ink(picture, dialogtest::ClientAreaIn(GetDlgItem(dialog, ProxyLoginDialog::kMessage), dialog), GetSysColor(COLOR_BTNFACE)), 50);

  // A click on Cancel, by hand.
  machine->Get<platform::Input>().Click(GetDlgItem(dialog, IDCANCEL));
  shower.join();
  EXPECT_FALSE(login.has_value());
}

INSTANTIATE_TEST_SUITE_P(Dpi, ProxyLoginPicture, testing::Values(96, 120));

}  // namespace
