/*
 * Checks the life of windows as programs see it: registering classes, creation and destruction
 * messages, relations, Z order, placement, coordinates, text, hooks and icons. Most tests create
 * windows through a Recorder and compare either its log with an exact message order or the answers
 * of query calls with worked numbers. Each test has a TestMachine of its own, so handles and
 * classes do not carry over. Failures are checked in two parts, the return value and then
 * GetLastError, which must be read before another call can change it. Procedures and hooks that
 * are plain functions share state with their test through globals.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "platform/user/tests/RecordingWindow.h"
#include "win/errors.h"
#include "win/user.h"

namespace {

using platform::TestMachine;
using usertest::CreateRecording;
using usertest::Recorder;

// Returns the title as a string for easy comparison. The buffer leaves room for 63 characters, so
// a longer title would come back cut.
std::u16string Text(HWND hwnd) {
  WCHAR buffer[64] = {};
  GetWindowTextW(hwnd, buffer, 64);
  return buffer;
}

TEST(WindowClass, RegistersOncePerProgramAndCannotGoWhileWindowsUseIt) {
  TestMachine m;
  ASSERT_NE(usertest::RegisterTestClass(u"Panel", &DefWindowProcW), 0);
  // The same name in capitals counts as the same class, so the second registration fails.
  EXPECT_EQ(usertest::RegisterTestClass(u"PANEL", &DefWindowProcW), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // Extra window bytes must not be negative, nor as large as the 1 << 20 tried next. Both attempts
  // fail, so the name remains free.
  EXPECT_EQ(usertest::RegisterTestClass(u"Other", &DefWindowProcW, 0, -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(usertest::RegisterTestClass(u"Other", &DefWindowProcW, 0, 1 << 20), 0);
  WNDCLASSEXW wrongSize{};
  // One byte short of the real structure, which is enough for the registration to be refused.
  wrongSize.cbSize = sizeof(wrongSize) - 1;
  wrongSize.lpszClassName = u"Other";
  EXPECT_EQ(RegisterClassExW(&wrongSize), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  HWND hwnd = CreateWindowExW(0, u"panel", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // A live window still depends on the class, so it has to be destroyed first. After that the
  // class can go once, and a further attempt reports that it does not exist.
  EXPECT_FALSE(UnregisterClassW(u"Panel", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(hwnd);
  EXPECT_TRUE(UnregisterClassW(u"Panel", nullptr));
  EXPECT_FALSE(UnregisterClassW(u"Panel", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_EQ(CreateWindowExW(0, u"Panel", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(Window, CreationSendsNcCreateCreateSizeMoveWithTheCreateParameters) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP, nullptr, 0, u"Sonavel", RECT{5, 6, 105, 56});
  ASSERT_NE(hwnd, nullptr);
  auto log = recorder.All();
  // An assertion rather than an expectation, because the fixed indexes below would read past the
  // end of a shorter log.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0].message, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(log[1].message, static_cast<UINT>(WM_CREATE));
  EXPECT_EQ(log[2].message, static_cast<UINT>(WM_SIZE));
  // The rectangle runs from 5,6 to 105,56, which makes a client area of 100 by 50, as a popup
  // without a border has no frame to subtract.
  EXPECT_EQ(log[2].lParam, MAKELPARAM(100, 50));
  EXPECT_EQ(log[3].message, static_cast<UINT>(WM_MOVE));
  EXPECT_EQ(log[3].lParam, MAKELPARAM(5, 6));

  // A framed child reports where its client area starts inside the parent.
  HWND child = CreateRecording(recorder, WS_CHILD | WS_BORDER, hwnd, 1, u"", RECT{10, 20, 50, 60});
  auto moves = recorder.Only({WM_MOVE});
  ASSERT_EQ(moves.back().hwnd, child);
  // The child stands at 10,20 and its border is one pixel wide, so the client area starts at
  // 11,21.
  EXPECT_EQ(moves.back().lParam, MAKELPARAM(11, 21));
  EXPECT_EQ(Text(hwnd), u"Sonavel");
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST(Window, FailedNcCreateOrCreateGivesNoWindow) {
  TestMachine m;
  // One way of refusing creation: the message to refuse, the answer that refuses it, and the life
  // messages the window must then see. Refusing WM_NCCREATE skips WM_DESTROY, since the window
  // never got as far as WM_CREATE; refusing WM_CREATE brings the full teardown.
  struct Case {
    UINT refusing;
    LRESULT answer;
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    // Has to be set before the window is created, because both messages arrive inside
    // CreateWindowExW.
    recorder.reaction = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == c.refusing) return c.answer;
      return std::nullopt;
    };
    EXPECT_EQ(CreateRecording(recorder, WS_POPUP), nullptr);
    EXPECT_EQ(recorder.Ids({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}), c.expected);
    // Creation returned null, so the log is the one place where the handle of the failed window
    // can still be found.
    HWND attempted = recorder.All().front().hwnd;
    EXPECT_FALSE(IsWindow(attempted));
  }
}

TEST(Window, DestroyOrderOwnedFirstThenDestroyParentFirstAndNcDestroyChildrenFirst) {
  TestMachine m;
  Recorder recorder;
  HWND top = CreateRecording(recorder, WS_OVERLAPPEDWINDOW);
  HWND child = CreateRecording(recorder, WS_CHILD, top, 7);
  HWND grandchild = CreateRecording(recorder, WS_CHILD, child, 8);
  HWND owned = CreateRecording(recorder, WS_POPUP, top);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  // Drops the creation messages, so that the log holds the teardown alone.
  recorder.Clear();

  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& r : recorder.Only({WM_DESTROY, WM_NCDESTROY})) order.emplace_back(r.hwnd, r.message);
  // The owned popup goes completely before its owner starts. Then WM_DESTROY runs down the tree
  // from top to grandchild, and WM_NCDESTROY runs back up, so a parent outlasts its children.
  const std::vector<std::pair<HWND, UINT>> expected{
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},          {child, WM_DESTROY},
      {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND gone : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(gone));
}

TEST(Window, ChildrenStillExistDuringTheParentsDestroy) {
  TestMachine m;
  Recorder recorder;
  HWND top = CreateRecording(recorder, WS_OVERLAPPEDWINDOW);
  HWND child = CreateRecording(recorder, WS_CHILD, top, 7);
  bool childAlive = false;
  recorder.reaction = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Evaluated inside the parent's WM_DESTROY, the last point where its handler may still look up
    // its controls by id.
    if (hwnd == top && message == WM_DESTROY) childAlive = IsWindow(child) && GetDlgItem(top, 7) == child;
    return std::nullopt;
  };
  DestroyWindow(top);
  EXPECT_TRUE(childAlive);
}

TEST(Window, StaleHandlesFailWithInvalidWindowHandle) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder);
  DestroyWindow(hwnd);
  RECT r{};
  // Clears the error so that the code read below must come from the failing call and not from an
  // earlier one.
  SetLastError(0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(GetWindowRect(hwnd, &r));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  SetLastError(0);
  // A send to a stale handle gives 0, which could also be a real answer; only the error code tells
  // the two apart.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_FALSE(SetWindowTextW(hwnd, u"x"));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234))));
}

// Multiplies wParam by ten for WM_USER, so a test can see from the result that this procedure ran
// and with which argument.
LRESULT CALLBACK Previous(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return static_cast<LRESULT>(wParam) * 10;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The procedure that Subclass passes messages on to. It is global because a window procedure has
// no argument for such state.
WNDPROC g_previous = nullptr;

// Adds one before it passes WM_USER on. Sending 4 thus gives (4 + 1) * 10 = 50, a number that
// needs both procedures in the right order.
LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return CallWindowProcW(g_previous, hwnd, message, wParam + 1, lParam);
  return CallWindowProcW(g_previous, hwnd, message, wParam, lParam);
}

TEST(Window, SubclassingChainsToThePreviousProcedure) {
  TestMachine m;
  usertest::RegisterTestClass(u"Base", &Previous);
  HWND hwnd = CreateWindowExW(0, u"Base", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 4, 0), 40);

  // The call returns the procedure it replaced, which must be stored before the next message
  // arrives, since Subclass forwards everything through it.
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  EXPECT_EQ(g_previous, &Previous);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Subclass));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 4, 0), 50);

  // Putting the old procedure back takes Subclass out of the chain, and the answer drops from 50
  // to 40 again.
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 4, 0), 40);
  // A null procedure is tolerated and gives 0.
  EXPECT_EQ(CallWindowProcW(nullptr, hwnd, WM_USER, 4, 0), 0);
}

TEST(Window, LongValuesAndExtraBytesWithinTheirBounds) {
  TestMachine m;
  Recorder recorder;
  HWND top = CreateRecording(recorder);
  HWND child = CreateRecording(recorder, WS_CHILD | WS_TABSTOP, top, 1041);
  EXPECT_EQ(GetDlgCtrlID(child), 1041);
  EXPECT_EQ(GetWindowLongW(child, GWL_STYLE), static_cast<LONG>(WS_CHILD | WS_TABSTOP));
  // Setting a value returns the one it replaces. From here on the child is found under 55 and no
  // longer under 1041.
  EXPECT_EQ(SetWindowLongPtrW(child, GWLP_ID, 55), 1041);
  EXPECT_EQ(GetDlgItem(top, 55), child);
  SetLastError(0);
  EXPECT_EQ(GetDlgItem(top, 1041), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);

  // The class gives each window 16 extra bytes.
  EXPECT_EQ(SetWindowLongPtrW(top, 8, 0x1122334455667788LL), 0);
  EXPECT_EQ(GetWindowLongPtrW(top, 8), 0x1122334455667788LL);
  // The eight bytes stored at offset 8 fill 8 to 15. Reading four bytes at 12 gives their upper
  // half, as the low half is stored first.
  EXPECT_EQ(GetWindowLongW(top, 12), 0x11223344);
  SetLastError(0);
  // Eight bytes from offset 9 would end at 17, past the 16 that exist. The four-byte read at 13
  // below fails for the same reason, while the one at 12 just fits.
  EXPECT_EQ(GetWindowLongPtrW(top, 9), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(GetWindowLongW(top, 13), 0);
  // A negative index that names no standard value is refused like an offset out of range.
  EXPECT_EQ(SetWindowLongPtrW(top, -100, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  // Shows that the failed calls left the stored bytes alone.
  EXPECT_EQ(GetWindowLongW(top, 12), 0x11223344);
}

// WS_VISIBLE is the child's own wish and stays set, but the child counts as visible only while its
// parent is shown too.
TEST(Window, VisibilityFollowsTheParent) {
  TestMachine m;
  Recorder recorder;
  HWND top = CreateRecording(recorder, WS_POPUP);
  HWND child = CreateRecording(recorder, WS_CHILD | WS_VISIBLE, top, 1);
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_NE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE, 0);
  // ShowWindow returns whether the window was visible before the call and not whether the call
  // worked: false here, true when it is hidden again.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(top, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
  // Keeps only the messages to top; it must have been told once of being shown and once of being
  // hidden.
  std::vector<WPARAM> shown;
  for (const auto& r : recorder.Only({WM_SHOWWINDOW}))
    if (r.hwnd == top) shown.push_back(r.wParam);
  EXPECT_EQ(shown, (std::vector<WPARAM>{TRUE, FALSE}));
}

TEST(Window, ShowWindowKeepsMinimisedAndMaximisedState) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP | WS_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  // The window was created without WS_VISIBLE, so restoring it must both end the minimised state
  // and show it.
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ShowWindow(hwnd, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(hwnd));
  auto sizes = recorder.Only({WM_SIZE});
  ASSERT_GE(sizes.size(), 2u);
  EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
}

TEST(Window, ZOrderKeepsTopmostWindowsAboveAndChildrenInCreationOrder) {
  TestMachine m;
  Recorder recorder;
  HWND first = CreateRecording(recorder, WS_POPUP);
  HWND second = CreateRecording(recorder, WS_POPUP);
  // A new top-level window goes to the top of the order.
  EXPECT_EQ(GetTopWindow(nullptr), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);

  SetWindowPos(first, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), first);
  EXPECT_NE(GetWindowLongW(first, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Rises only as far as the ordinary windows go. The window created next is likewise placed right
  // below the topmost one.
  BringWindowToTop(second);
  EXPECT_EQ(GetTopWindow(nullptr), first);  // still below the topmost one
  HWND third = CreateRecording(recorder, WS_POPUP);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), third);
  // Losing the topmost state leaves the window at the top of the ordinary ones, so it is still
  // first.
  SetWindowPos(first, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), first);
  SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(GetTopWindow(nullptr), GW_HWNDLAST), first);

  HWND a = CreateRecording(recorder, WS_CHILD, second, 1);
  HWND b = CreateRecording(recorder, WS_CHILD, second, 2);
  // Children are ordered the other way from top-level windows: a new child goes behind its
  // siblings, so the first one created stays in front.
  EXPECT_EQ(GetWindow(second, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);

  // After a sibling: right behind it; after itself: where it stands.
  HWND c = CreateRecording(recorder, WS_CHILD, second, 3);
  // Leaves position, size and activation alone, so the zeros passed for the rectangle are ignored
  // and only the order changes.
  constexpr UINT kOnlyOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  // The order goes from a, b, c to a, c, b.
  ASSERT_TRUE(SetWindowPos(c, a, 0, 0, 0, 0, kOnlyOrder));
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
  // Naming the window itself as the one to follow must change nothing and must not lose it from
  // the list.
  ASSERT_TRUE(SetWindowPos(c, c, 0, 0, 0, 0, kOnlyOrder));
  EXPECT_EQ(GetWindow(second, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
  // Moves the first child behind the last: a, c, b becomes c, b, a.
  ASSERT_TRUE(SetWindowPos(a, b, 0, 0, 0, 0, kOnlyOrder));
  EXPECT_EQ(GetWindow(second, GW_CHILD), c);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
}

TEST(Window, PlacementGivesTheNormalRectangleInParentOrWorkAreaCoordinates) {
  TestMachine m;
  // Moves the work area's top to 40, so that work area and screen coordinates differ and a mix-up
  // between them would show.
  m->Get<platform::Screen>().SetWorkArea(RECT{0, 40, 1024, 768});
  Recorder recorder;
  HWND top = CreateRecording(recorder, WS_POPUP | WS_VISIBLE, nullptr, 0, u"", RECT{30, 50, 230, 150});
  HWND child = CreateRecording(recorder, WS_CHILD, top, 7, u"", RECT{5, 6, 45, 26});  // hidden
  WINDOWPLACEMENT placement{};
  // The caller has to state the structure's size before the call.
  placement.length = sizeof(placement);
  ASSERT_TRUE(GetWindowPlacement(child, &placement));
  // A hidden window still reports the normal state; showCmd tells minimised, maximised or normal
  // and not whether the window can be seen.
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(placement.rcNormalPosition.left, 5);
  EXPECT_EQ(placement.rcNormalPosition.top, 6);
  EXPECT_EQ(placement.rcNormalPosition.right, 45);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 26);
  // Minus one stands for no minimised position having been set.
  EXPECT_EQ(placement.ptMinPosition.x, -1);
  EXPECT_EQ(placement.length, sizeof(placement));

  ASSERT_TRUE(GetWindowPlacement(top, &placement));
  EXPECT_EQ(placement.rcNormalPosition.left, 30);
  // A top-level rectangle is given relative to the work area: 50 - 40 = 10 for the top and 150 -
  // 40 = 110 for the bottom. The child above is measured from its parent instead and keeps its
  // numbers.
  EXPECT_EQ(placement.rcNormalPosition.top, 10) << "from the work area's top";
  EXPECT_EQ(placement.rcNormalPosition.bottom, 110);
  // Each command is paired with the state the placement must report afterwards. Restoring comes
  // last and has to lead back from maximised to normal.
  for (const auto& [command, shown] : {std::pair<int, int>{SW_MINIMIZE, SW_SHOWMINIMIZED}, {SW_MAXIMIZE, SW_SHOWMAXIMIZED},
                                       {SW_RESTORE, SW_SHOWNORMAL}}) {
    ShowWindow(top, command);
    ASSERT_TRUE(GetWindowPlacement(top, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(shown)) << command;
  }
  EXPECT_FALSE(GetWindowPlacement(top, nullptr));
  DestroyWindow(top);
  EXPECT_FALSE(GetWindowPlacement(top, &placement));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(Window, SetWindowPosLetsTheWindowAdjustThePlaceAndReportsMoveAndSize) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP, nullptr, 0, u"", RECT{0, 0, 100, 100});
  recorder.reaction = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    // The handler may edit the proposed place before it is applied. Here it forces the width to 77
    // whatever the caller asks for.
    if (message == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lParam)->cx = 77;
    return std::nullopt;
  };
  recorder.Clear();
  SetWindowPos(hwnd, nullptr, 30, 40, 200, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  // The caller asked for a width of 200, but the handler's 77 wins: 30 + 77 = 107. The height is
  // untouched: 40 + 50 = 90.
  EXPECT_EQ(r.right, 107);
  EXPECT_EQ(r.bottom, 90);
  // The window is asked first, then told of the change, and only after that do WM_MOVE and WM_SIZE
  // follow.
  EXPECT_EQ(recorder.Ids({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  EXPECT_EQ(recorder.Only({WM_SIZE}).back().lParam, MAKELPARAM(77, 50));

  recorder.Clear();
  // Place and size equal the present ones, handler's width included, so neither WM_MOVE nor
  // WM_SIZE may be sent.
  MoveWindow(hwnd, 30, 40, 77, 50, TRUE);
  EXPECT_TRUE(recorder.Only({WM_MOVE, WM_SIZE}).empty());

  // A move that keeps the size keeps it whatever the handler writes, unless it clears the flag.
  SetWindowPos(hwnd, nullptr, 5, 6, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  GetWindowRect(hwnd, &r);
  // The old size of 77 by 50 moves along to 5,6, which gives 82 and 56. The zero size passed is
  // ignored.
  EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom), std::make_tuple(LONG{5}, LONG{6}, LONG{82}, LONG{56}));
  recorder.reaction = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_WINDOWPOSCHANGING) {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      pos->cx = 60;
      pos->cy = 20;
      // Clearing the flag is what makes the new size count. The caller asks for no change at all,
      // yet the window becomes 60 by 20 and ends at 65,26.
      pos->flags &= ~SWP_NOSIZE;
    }
    return std::nullopt;
  };
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom), std::make_tuple(LONG{5}, LONG{6}, LONG{65}, LONG{26}));
}

TEST(Window, ClientAreaAndCoordinateMapping) {
  TestMachine m;
  Recorder recorder;
  HWND framed = CreateRecording(recorder, WS_OVERLAPPED | WS_CAPTION, nullptr, 0, u"", RECT{100, 50, 300, 250});
  RECT client{};
  GetClientRect(framed, &client);
  RECT adjusted = client;
  // Growing the client rectangle by the frame must lead back to the window's own 200 by 200, so
  // both calls have to agree on the frame's size.
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPED | WS_CAPTION, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 200);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
  // The caption alone must cost the client area at least its full height.
  EXPECT_LT(client.bottom, 200 - GetSystemMetrics(SM_CYCAPTION) + 1);

  HWND child = CreateRecording(recorder, WS_CHILD, framed, 3, u"", RECT{10, 20, 60, 70});
  POINT p{0, 0};
  ClientToScreen(child, &p);
  POINT origin{0, 0};
  ClientToScreen(framed, &origin);
  // The child stands at 10,20 in the parent's client area, so its origin lies exactly that far
  // from the parent's, wherever the frame puts that.
  EXPECT_EQ(p.x, origin.x + 10);
  EXPECT_EQ(p.y, origin.y + 20);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  POINT points[2] = {{1, 2}, {3, 4}};
  // Mapping from child to parent adds the child's position: 3,4 becomes 13,24.
  MapWindowPoints(child, framed, points, 2);
  EXPECT_EQ(points[1].x, 13);
  EXPECT_EQ(points[1].y, 24);
}

TEST(Window, FindWindowByClassAndTitleIgnoringCaseWithHiddenWindowsAndWithoutChildren) {
  TestMachine m;
  Recorder recorder;
  HWND hidden = CreateRecording(recorder, WS_POPUP, nullptr, 0, u"Sonavel");
  HWND shown = CreateRecording(recorder, WS_POPUP | WS_VISIBLE, nullptr, 0, u"Other");
  HWND child = CreateRecording(recorder, WS_CHILD, shown, 1, u"Inner");

  EXPECT_EQ(FindWindowW(nullptr, u"sonavel"), hidden);
  EXPECT_EQ(FindWindowW(u"recordingwindow", u"SONAVEL"), hidden);
  EXPECT_EQ(FindWindowW(u"RecordingWindow", nullptr), shown);  // the top of the Z order first
  // The title exists but belongs to a child, and this search covers top-level windows alone.
  // FindWindowExW with the parent given does find it.
  EXPECT_EQ(FindWindowW(nullptr, u"Inner"), nullptr);
  EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
  EXPECT_EQ(FindWindowW(nullptr, u"Sonavel2"), nullptr);
  EXPECT_EQ(FindWindowExW(shown, nullptr, nullptr, u"inner"), child);
  // The search starts behind the given window, so shown itself is passed over and the next match
  // down the order comes back.
  EXPECT_EQ(FindWindowExW(nullptr, shown, u"RecordingWindow", nullptr), hidden);

  std::vector<HWND> seen;
  // A callback that captures nothing, so the list reaches it through the LPARAM. Returning TRUE
  // keeps the enumeration going.
  EnumWindows([](HWND h, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  // Top of the order first, with the hidden window included and the child left out.
  EXPECT_EQ(seen, (std::vector<HWND>{shown, hidden}));
  DestroyWindow(hidden);
  EXPECT_EQ(FindWindowW(nullptr, u"Sonavel"), nullptr);
}

TEST(Window, RelationsOfParentsOwnersAndTheDesktop) {
  TestMachine m;
  Recorder recorder;
  HWND top = CreateRecording(recorder, WS_OVERLAPPEDWINDOW);
  HWND popup = CreateRecording(recorder, WS_POPUP, top);
  HWND child = CreateRecording(recorder, WS_CHILD, top, 5);
  HWND inner = CreateRecording(recorder, WS_CHILD, child, 6);
  EXPECT_EQ(GetParent(child), top);
  // For an owned popup GetParent answers with the owner, although IsChild below denies that the
  // popup is a child.
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  // The true parent of a top-level window is the desktop, where GetParent above gives null.
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  // GA_ROOTOWNER follows owners as well as parents, so it climbs from the popup to top.
  EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
  EXPECT_TRUE(IsChild(top, inner));
  EXPECT_FALSE(IsChild(top, popup));
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
  HWND desktop = GetDesktopWindow();
  // The desktop window can be asked about but not hidden, moved or restyled, and the visibility
  // check below confirms that it is unchanged.
  EXPECT_FALSE(ShowWindow(desktop, SW_HIDE));
  EXPECT_FALSE(SetWindowPos(desktop, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
  EXPECT_EQ(SetWindowLongPtrW(desktop, GWL_STYLE, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(IsWindowVisible(desktop));
  EXPECT_EQ(SendMessageW(desktop, WM_GETFONT, 0, 0), 0);
  // A child style without a parent cannot be honoured, so creation fails with an error of its own.
  EXPECT_EQ(CreateRecording(recorder, WS_CHILD, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(inner, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
  WCHAR name[8] = {};
  // Eight places hold seven characters and the terminator, so the class name is cut and the copied
  // length is returned.
  EXPECT_EQ(GetClassNameW(top, name, 8), 7);
  EXPECT_EQ(std::u16string(name), u"Recordi");
}

TEST(Window, LayeredAttributesOnlyForLayeredWindows) {
  TestMachine m;
  Recorder recorder;
  HWND plain = CreateRecording(recorder, WS_POPUP);
  HWND layered = CreateRecording(recorder, WS_POPUP, nullptr, 0, u"", RECT{0, 0, 10, 10}, WS_EX_LAYERED);
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A flag other than the alpha and colour key ones is refused even for a layered window.
  EXPECT_FALSE(SetLayeredWindowAttributes(layered, 0, 128, 0x10));
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0x00FF00FF, 128, LWA_ALPHA | LWA_COLORKEY));
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  // Reads back all three values as they were set; the zeros they start from make sure the call
  // really fills them in.
  ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
  EXPECT_EQ(key, 0x00FF00FFu);
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
  EXPECT_FALSE(GetLayeredWindowAttributes(plain, &key, &alpha, &flags));
}

TEST(Window, TextThroughMessagesIsCutToTheBuffer) {
  TestMachine m;
  Recorder recorder;
  HWND hwnd = CreateRecording(recorder, WS_POPUP, nullptr, 0, u"Now playing");
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 11);
  // Filled with a letter so that a missing terminator would show in the comparison below.
  WCHAR small[4] = {u'x', u'x', u'x', u'x'};
  // Room for four means three characters and the terminator; the count returned leaves the
  // terminator out.
  EXPECT_EQ(GetWindowTextW(hwnd, small, 4), 3);
  EXPECT_EQ(std::u16string(small), u"Now");
  EXPECT_EQ(GetWindowTextW(hwnd, small, 0), 0);
  // A null text empties the title.
  EXPECT_TRUE(SetWindowTextW(hwnd, nullptr));
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 0);
  // Only the explicit change sends WM_SETTEXT; the title given at creation does not.
  EXPECT_EQ(recorder.Ids({WM_SETTEXT}).size(), 1u);
}

}  // namespace

namespace {

// Counts creation notices. A hook procedure is a plain function, so the count, the hook handle and
// the wish to refuse are shared with the test through globals.
int g_hookCalls = 0;
HHOOK g_hook = nullptr;
bool g_refuse = false;

// Checks each creation notice and refuses the window when g_refuse is set; everything else goes on
// to the next hook. The handle must already be valid at this point, and the title must be
// "hooked", so windows made under this hook need that title.
LRESULT CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    ++g_hookCalls;
    const auto* notice = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(wParam)));
    EXPECT_EQ(std::u16string(notice->lpcs->lpszName), u"hooked");
    // A value other than zero makes CreateWindowExW give up and return null.
    if (g_refuse) return 1;
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST(WindowHook, CreationHookSeesEachNewWindowFirstAndMayRefuseIt) {
  TestMachine m;
  ASSERT_NE(usertest::RegisterTestClass(u"Hooked", &DefWindowProcW), 0);
  // The hook is refused for a thread id other than the caller's own.
  EXPECT_EQ(SetWindowsHookExW(WH_CBT, &CreationHook, nullptr, GetCurrentThreadId() + 1), nullptr);
  g_hook = SetWindowsHookExW(WH_CBT, &CreationHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_hook, nullptr);
  g_hookCalls = 0;
  g_refuse = false;
  HWND made = CreateWindowExW(0, u"Hooked", u"hooked", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(made, nullptr);
  g_refuse = true;
  EXPECT_EQ(CreateWindowExW(0, u"Hooked", u"hooked", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The refused window counts too, since the hook saw it before creation was given up.
  EXPECT_EQ(g_hookCalls, 2);
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
  EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
  // With the hook removed this window is created unseen, and the count stays at 2.
  CreateWindowExW(0, u"Hooked", u"hooked", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(g_hookCalls, 2);
}

TEST(WindowIcon, DefaultHandlingKeepsBothIcons) {
  TestMachine m;
  ASSERT_NE(usertest::RegisterTestClass(u"Iconic", &DefWindowProcW), 0);
  HWND hwnd = CreateWindowExW(0, u"Iconic", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Invented handles: the default handling is expected to store and return the values without
  // looking at what they name.
  const auto big = reinterpret_cast<HICON>(static_cast<UINT_PTR>(0x50));
  const auto small = reinterpret_cast<HICON>(static_cast<UINT_PTR>(0x60));
  // Setting an icon returns the one it replaces, so 0 means that none was set. The big and the
  // small icon each start out empty.
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  // Setting 0 removes the small icon and hands back the old one, after which the query below finds
  // nothing.
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
}

}  // namespace
