#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/menus/Menus.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

using platform::Menus;

// A plain shown popup window of the calling thread, made the foreground window.
HWND MakeForegroundWindow(LPCWSTR className, RECT r) {
  WNDCLASSW plain{};
  plain.lpfnWndProc = DefWindowProcW;
  plain.lpszClassName = className;
  RegisterClassW(&plain);
  const HWND hwnd = CreateWindowExW(0, className, className, WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                    r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(hwnd);
  return hwnd;
}

class TrackPopupMenuTest : public ::testing::Test {
 protected:
  TrackPopupMenuTest() {
    owner_ = MakeForegroundWindow(u"Owner", RECT{100, 100, 300, 200});
    menu_ = GetSubMenu(LoadMenuW(nullptr, MAKEINTRESOURCEW(200)), 0);
  }

  Menus& menus() { return machine_->Get<Menus>(); }

  // The WM_COMMAND the owner was posted, 0 when none.
  UINT_PTR PostedCommand() {
    MSG msg{};
    return PeekMessageW(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE) ? msg.wParam : 0;
  }

  platform::TestMachine machine_;
  HWND owner_ = nullptr;
  HMENU menu_ = nullptr;
};

// A built menu in two columns (the second after a bar break) with a submenu in the second: the
// menu is recorded with each item's column, and a queued choice in the submenu reaches the
// owner as WM_COMMAND.
TEST_F(TrackPopupMenuTest, ABarBreakStartsAColumnAndAQueuedChoiceReachesTheOwner) {
  const HMENU built = CreatePopupMenu();
  const HMENU inner = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(inner, MF_STRING, 6, u"Epsilon"));
  ASSERT_TRUE(AppendMenuW(built, MF_STRING, 1, u"Alpha"));
  ASSERT_TRUE(AppendMenuW(built, MF_STRING, 2, u"Beta"));
  ASSERT_TRUE(AppendMenuW(built, MF_STRING | MF_MENUBARBREAK, 3, u"Gamma"));
  ASSERT_TRUE(AppendMenuW(built, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), u"More"));
  ASSERT_TRUE(AppendMenuW(built, MF_STRING, 7, u"Zeta"));
  WCHAR text[16] = {};
  EXPECT_EQ(GetMenuStringW(built, 6, text, 16, MF_BYCOMMAND), 7);

  menus().QueueChoice(6);
  EXPECT_TRUE(TrackPopupMenu(built, 0, 150, 120, 0, owner_, nullptr));
  EXPECT_EQ(PostedCommand(), 6u);
  const auto shown = menus().Shown();
  ASSERT_EQ(shown.size(), 2u);
  std::vector<int> columns;
  for (const platform::ShownMenuItem& item : shown[0].items) columns.push_back(item.column);
  EXPECT_EQ(columns, (std::vector<int>{0, 0, 1, 1, 1}));
  EXPECT_EQ(shown[0].place.left, 150);
  EXPECT_EQ(shown[0].place.top, 120);
  // The submenu opens beside the second column, which is the menu's right edge.
  EXPECT_EQ(shown[1].place.left, shown[0].place.right);
  DestroyMenu(built);
}

// The notification-area case: the cursor on an icon in the task bar, the menu centred on it and
// lifted into the work area, a right click in a submenu returning its id with no WM_COMMAND.
TEST_F(TrackPopupMenuTest, AQueuedChoiceReturnsItsIdUnderReturnCmd) {
  menus().QueueChoice(313, VK_RBUTTON);
  const POINT at{900, 753};
  const UINT flags = TPM_RETURNCMD | TPM_CENTERALIGN | TPM_RIGHTBUTTON;
  EXPECT_EQ(TrackPopupMenu(menu_, flags, at.x, at.y, 0, owner_, nullptr), 313);
  EXPECT_EQ(PostedCommand(), 0u);

  const auto shown = menus().Shown();
  ASSERT_EQ(shown.size(), 2u);
  const platform::ShownMenu& top = shown[0];
  EXPECT_EQ(top.menu, menu_);
  EXPECT_EQ(top.owner, owner_);
  EXPECT_EQ(top.flags, flags);
  ASSERT_EQ(top.items.size(), 8u);
  EXPECT_EQ(top.items[0].text, u"&Open");
  EXPECT_TRUE(top.items[2].popup);
  EXPECT_TRUE(top.items[4].checked);
  EXPECT_FALSE(top.items[3].checked);
  EXPECT_TRUE(top.items[5].separator);
  EXPECT_TRUE(top.items[6].grayed);
  const RECT work = machine_->Get<platform::Screen>().WorkArea();
  EXPECT_EQ((top.place.left + top.place.right) / 2, at.x);
  EXPECT_EQ(top.place.bottom, work.bottom);

  const platform::ShownMenu& sub = shown[1];
  EXPECT_EQ(sub.level, 1);
  EXPECT_EQ(sub.menu, GetSubMenu(menu_, 2));
  ASSERT_EQ(sub.items.size(), 3u);
  EXPECT_TRUE(sub.items[1].checked);
  EXPECT_EQ(sub.place.right, top.place.left);  // no room on the right of the screen
  EXPECT_LE(sub.place.bottom, work.bottom);
  EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);  // the menu windows are gone
}

TEST_F(TrackPopupMenuTest, WithoutReturnCmdTheChoiceIsPostedAsACommand) {
  menus().QueueChoice(302);
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_LEFTALIGN, 50, 50, 0, owner_, nullptr), TRUE);
  EXPECT_EQ(PostedCommand(), 302u);
  const auto top = menus().Shown().at(0);
  EXPECT_EQ(top.place.left, 50);
  EXPECT_EQ(top.place.top, 50);
}

// What ends a menu with nothing chosen, and what a menu refuses before it is dismissed.
TEST_F(TrackPopupMenuTest, DismissalsAndRefusedChoices) {
  struct Case {
    const char* name;
    std::optional<std::pair<UINT, int>> first;  // a choice played before the dismissal
  };
  for (const Case& c : {Case{"dismissed", std::nullopt}, Case{"greyed", std::make_pair(305u, VK_LBUTTON)},
                        Case{"right button without TPM_RIGHTBUTTON", std::make_pair(302u, VK_RBUTTON)},
                        Case{"separator's neighbour greyed", std::make_pair(305u, VK_RBUTTON)}}) {
    SCOPED_TRACE(c.name);
    menus().Clear();
    if (c.first) menus().QueueChoice(c.first->first, c.first->second);
    menus().QueueDismissal();
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 300, 300, 0, owner_, nullptr), 0);
    EXPECT_EQ(PostedCommand(), 0u);
  }
  menus().QueueDismissal();
  EXPECT_EQ(TrackPopupMenu(menu_, 0, 300, 300, 0, owner_, nullptr), TRUE);
  EXPECT_EQ(PostedCommand(), 0u);

  EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x99), TPM_RETURNCMD, 0, 0, 0, owner_, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

// Manual mode: the menu waits for the user, here a test thread with the machine's keyboard and
// mouse, while the owner's thread runs the menu loop.
class ManualMenus : public ::testing::Test {
 protected:
  ManualMenus() { machine_->Get<Menus>().SetManual(true); }

  // Runs a menu on its own thread; `drive` acts once the menu shows, then the result is returned.
  template <class Drive>
  UINT_PTR Track(UINT flags, Drive&& drive) {
    machine_->Get<Menus>().Clear();
    HWND owner = nullptr;
    UINT_PTR result = 0;
    std::thread ui([&] {
      owner = MakeForegroundWindow(u"Owner", RECT{100, 100, 300, 200});
      result = static_cast<UINT_PTR>(
          TrackPopupMenu(GetSubMenu(LoadMenuW(nullptr, MAKEINTRESOURCEW(200)), 0), flags, 200, 200, 0, owner, nullptr));
      DestroyWindow(owner);
    });
    // Generous: on a loaded machine the menu thread may take seconds to show it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (machine_->Get<Menus>().Shown().empty() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    drive(machine_->Get<platform::Input>(), machine_->Get<Menus>().Last().value_or(platform::ShownMenu{}));
    ui.join();
    return result;
  }

  platform::TestMachine machine_;
};

TEST_F(ManualMenus, TheKeyboardMovesAndChoosesAndEscapeDismisses) {
  // Down twice from nothing lit: "Power"; Enter chooses it.
  EXPECT_EQ(Track(TPM_RETURNCMD, [](platform::Input& input, const platform::ShownMenu&) {
              input.Press(VK_DOWN);
              input.Press(VK_DOWN);
              input.Press(VK_RETURN);
            }),
            302u);
  // Into the submenu with Right, out again with Left, then Escape ends the menu.
  EXPECT_EQ(Track(TPM_RETURNCMD, [](platform::Input& input, const platform::ShownMenu&) {
              for (int i = 0; i < 3; ++i) input.Press(VK_DOWN);
              input.Press(VK_RIGHT);
              input.Press(VK_LEFT);
              input.Press(VK_ESCAPE);
            }),
            0u);
}

TEST_F(ManualMenus, AClickOutsideOrAnotherForegroundWindowDismisses) {
  EXPECT_EQ(Track(TPM_RETURNCMD, [](platform::Input& input, const platform::ShownMenu& shown) {
              input.ClickAt(POINT{shown.place.right + 20, shown.place.bottom + 20});
            }),
            0u);
  EXPECT_EQ(Track(TPM_RETURNCMD, [](platform::Input&, const platform::ShownMenu&) {
              MakeForegroundWindow(u"Other", RECT{600, 100, 650, 150});
            }),
            0u);
}

}  // namespace
