/*
 * Exercises the notification area from both sides: a program's calls to Shell_NotifyIconW, and the
 * test controls that play the mouse and the shell. A recording window owns the icons, and
 * callbacks reach it as posted messages, so a test must pump the queue before it looks at what was
 * recorded. The cases cover the fields each call changes, refused calls, mouse sequences, the life
 * of a tip and a shell restart.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/files/tests/TestText.h"
#include "platform/machine/TestMachine.h"
#include "platform/shell/NotificationArea.h"
#include "platform/user/SimulatedProgram.h"
#include "platform/user/tests/RecordingWindow.h"
#include "win/errors.h"
#include "win/shell.h"
#include "win/user.h"

namespace {

using platform::NotificationArea;
using platform::TestMachine;

constexpr UINT kCallback = WM_APP + 100;
// A made-up handle: these tests only compare it and never draw it.
const HICON kIcon = reinterpret_cast<HICON>(0x5150);

// Fills in all fields whatever the flags say, so a test can show that a field its flags do not
// name is ignored. The tip must be shorter than szTip, as the copy has no bound and the zeroed
// structure supplies the terminator.
NOTIFYICONDATAW IconData(HWND hwnd, UINT id, std::u16string_view tip, UINT flags = NIF_MESSAGE | NIF_ICON | NIF_TIP) {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_SIZE_32;
  data.hWnd = hwnd;
  data.uID = id;
  data.uFlags = flags;
  data.uCallbackMessage = kCallback;
  data.hIcon = kIcon;
  std::copy(tip.begin(), tip.end(), data.szTip);
  return data;
}

class Tray : public ::testing::Test {
 protected:
  NotificationArea& area() { return NotificationArea::Current(); }

  // The order of these members matters: the machine must exist before the window is created on it,
  // and the recorder before the window that reports to it. They are destroyed in reverse.
  TestMachine machine_;
  usertest::Recorder recorder_;
  HWND panel_ = usertest::CreateRecording(recorder_, WS_POPUP, nullptr, 0, u"Sonavel");
};

TEST_F(Tray, AddModifyAndDeleteNameAnIconByWindowAndId) {
  NOTIFYICONDATAW data = IconData(panel_, 0, u"Sonavel");
  EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));  // a duplicate
  NOTIFYICONDATAW second = IconData(panel_, 1, u"", NIF_ICON);
  // The full structure size is accepted as well as the one IconData sets.
  second.cbSize = sizeof(NOTIFYICONDATAW);
  EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &second));

  auto icons = area().Icons();
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].callbackMessage, kCallback);
  EXPECT_EQ(icons[0].icon, kIcon);
  EXPECT_EQ(Narrow(icons[0].tip), "Sonavel");
  // The structure held kCallback, but without NIF_MESSAGE it must not be taken over.
  EXPECT_EQ(icons[1].callbackMessage, 0u);  // not given
  EXPECT_EQ(icons[1].icon, kIcon);

  // Modify changes only what its flags name.
  NOTIFYICONDATAW retip = IconData(panel_, 0, u"Playing", NIF_TIP);
  // A null handle without NIF_ICON must leave the icon's picture alone.
  retip.hIcon = nullptr;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &retip));
  EXPECT_EQ(Narrow(area().Icons()[0].tip), "Playing");
  EXPECT_EQ(area().Icons()[0].icon, kIcon);

  // A tip filling its whole array is cut to leave its terminator.
  NOTIFYICONDATAW full = IconData(panel_, 0, u"", NIF_TIP);
  // All 128 characters are filled, so the array has no terminator; 127 of them are kept.
  std::fill(std::begin(full.szTip), std::end(full.szTip), u'x');
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &full));
  EXPECT_EQ(area().Icons()[0].tip.size(), 127u);

  // Deleting needs only the window and the id, so no flags are given.
  NOTIFYICONDATAW removing = IconData(panel_, 0, u"", 0);
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &removing));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &removing));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &retip));
  EXPECT_EQ(area().Icons().size(), 1u);

  // Id 5 is unused, so a refusal below cannot come from a duplicate; the size alone causes it.
  NOTIFYICONDATAW badSize = IconData(panel_, 5, u"");
  for (DWORD size : {0u, 88u, 952u}) {
    badSize.cbSize = size;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &badSize)) << size;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
  // Icon 0 is deleted by now, so taking the unknown message 7 for an add would raise the count
  // below to 2.
  EXPECT_FALSE(Shell_NotifyIconW(7, &data));
  EXPECT_EQ(area().Icons().size(), 1u);
}

TEST_F(Tray, TheMouseOnAnIconPostsItsCallbackWithTheCursorOnIt) {
  NOTIFYICONDATAW first = IconData(panel_, 0, u"Sonavel");
  NOTIFYICONDATAW second = IconData(panel_, 9, u"Other");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &first));
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &second));
  // Both places are read after the second add, and no icon is added or removed while they are in
  // use.
  const RECT place = *area().Place(panel_, 9);
  const RECT nearClock = *area().Place(panel_, 0);
  EXPECT_LT(place.right, nearClock.left);  // later icons stand further from the clock
  EXPECT_EQ(place.bottom - place.top, 16);
  EXPECT_GE(place.top, 768 - 30);

  using Action = bool (NotificationArea::*)(HWND, UINT);
  const struct {
    Action action;
    std::vector<LPARAM> messages;
  } cases[] = {
      {&NotificationArea::Click, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {&NotificationArea::DoubleClick, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {&NotificationArea::RightClick, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
      {&NotificationArea::Hover, {WM_MOUSEMOVE}},
  };
  // The four controls have the same signature, so one loop drives them through member pointers and
  // compares the exact message sequence, order included.
  for (const auto& c : cases) {
    recorder_.Clear();
    // The starting point lies outside the icon, so the check below fails unless a callback really
    // arrived.
    POINT cursorSeen{-1, -1};
    // The cursor is read while the callback is being handled, which is when a program would ask
    // for it to place a menu.
    recorder_.reaction = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == kCallback) GetCursorPos(&cursorSeen);
      return std::nullopt;
    };
    ASSERT_TRUE((area().*c.action)(panel_, 9));
    usertest::Pump();
    std::vector<LPARAM> seen;
    for (const auto& r : recorder_.Only({kCallback})) {
      EXPECT_EQ(r.wParam, 9u);
      seen.push_back(r.lParam);
    }
    EXPECT_EQ(seen, c.messages);
    // The right and bottom edges are exclusive, as usual for a RECT.
    EXPECT_TRUE(cursorSeen.x >= place.left && cursorSeen.x < place.right && cursorSeen.y >= place.top &&
                cursorSeen.y < place.bottom);
  }
  EXPECT_FALSE(area().Click(panel_, 4));

  // Without NIF_MESSAGE the icon tells its window nothing.
  NOTIFYICONDATAW silent = IconData(panel_, 3, u"", NIF_ICON);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &silent));
  recorder_.Clear();
  // The result says that the icon exists, not that a message was posted.
  EXPECT_TRUE(area().DoubleClick(panel_, 3));
  usertest::Pump();
  EXPECT_TRUE(recorder_.Only({kCallback}).empty());
}

TEST_F(Tray, ATipShowsWhileTheCursorRestsOnItsIcon) {
  NOTIFYICONDATAW data = IconData(panel_, 0, u"Sonavel");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_FALSE(area().ShownTip());
  ASSERT_TRUE(area().Hover(panel_, 0));
  ASSERT_TRUE(area().ShownTip());
  EXPECT_EQ(Narrow(*area().ShownTip()), "Sonavel");
  SetCursorPos(10, 10);
  EXPECT_FALSE(area().ShownTip());
  // Moving away ended the tip, so the icon is hovered again; now deleting it must end the tip
  // although the cursor stays put.
  ASSERT_TRUE(area().Hover(panel_, 0));
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_FALSE(area().ShownTip());
}

TEST_F(Tray, ARestartedShellDropsTheIconsAndTellsEveryTopLevelWindow) {
  // Registering the same text gives the same number in every program, so this is the message the
  // shell sends.
  const UINT taskbarCreated = RegisterWindowMessageW(u"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);
  // Atomic because the other program's window procedure counts while the test reads.
  std::atomic<int> otherProgramTold{0};
  platform::SimulatedProgram player(u"player.exe");
  player.CreateWindow(u"PlayerWindow", u"Player", [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == taskbarCreated) ++otherProgramTold;
    return std::nullopt;
  });
  NOTIFYICONDATAW data = IconData(panel_, 0, u"Sonavel");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));

  // The icons are gone when this returns, but the windows learn of it only once their queues are
  // worked through.
  area().RestartShell();
  EXPECT_TRUE(area().Icons().empty());
  usertest::Pump();
  EXPECT_EQ(recorder_.Only({taskbarCreated}).size(), 1u);
  player.Run([] {});  // its queue has been worked through
  EXPECT_EQ(otherProgramTold.load(), 1);
  // The same data succeeds again because the restart dropped the old entry; otherwise it would be
  // a duplicate.
  EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));  // the program adds it again
}

}  // namespace
