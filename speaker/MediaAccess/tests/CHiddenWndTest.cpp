/*
 * Checks the life of a CHiddenWnd window: creation with default and given class names, a repeated
 * creation, closing, and creation after a close or a failure. Each test makes its own TestMachine
 * before it makes a window, so no registered class or window comes from the other test.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/machine/TestMachine.h"
#include "speaker/MediaAccess/CHiddenWnd.h"
#include "win/user.h"

namespace {

std::u16string ClassOf(HWND window) {
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::u16string TitleOf(HWND window) {
  WCHAR title[64] = {};
  GetWindowTextW(window, title, 64);
  return title;
}

TEST(CHiddenWnd, AnInvisibleOnePixelToolWindowOfItsObject) {
  platform::TestMachine machine;
  CHiddenWnd first;
  const HWND window = first.CreateHidden(nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, first.m_hWnd);
  EXPECT_EQ(first.CreateHidden(nullptr, u"Another"), window);  // kept: no second window
  EXPECT_EQ(FindWindowExW(nullptr, window, u"TesskarHiddenWndClass", nullptr), nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(window), &first);
  EXPECT_EQ(ClassOf(window), u"TesskarHiddenWndClass");
  EXPECT_EQ(TitleOf(window), u"");
  // The mask includes WS_VISIBLE and WS_CHILD so that the comparison also proves them absent.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & (WS_POPUP | WS_VISIBLE | WS_CHILD), WS_POPUP);
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, static_cast<LONG>(WS_EX_TOOLWINDOW));
  EXPECT_EQ(GetParent(window), nullptr);
  RECT rect{};
  GetWindowRect(window, &rect);
  // Right and bottom lie just outside a rectangle, so 0, 0, 1, 1 is a single pixel at the screen's
  // origin.
  EXPECT_EQ((std::array<LONG, 4>{rect.left, rect.top, rect.right, rect.bottom}), (std::array<LONG, 4>{0, 0, 1, 1}));

  // The class is registered once; further windows of it, and of other classes, follow.
  CHiddenWnd second;
  CHiddenWnd named;
  ASSERT_NE(second.CreateHidden(nullptr, u"Second"), nullptr);
  EXPECT_EQ(TitleOf(second.m_hWnd), u"Second");
  ASSERT_NE(named.CreateHidden(u"VistrelNotifyClass", u"Notify"), nullptr);
  EXPECT_EQ(ClassOf(named.m_hWnd), u"VistrelNotifyClass");
  EXPECT_EQ(FindWindowW(u"VistrelNotifyClass", u"Notify"), named.m_hWnd);

  EXPECT_EQ(first.CloseHidden(), 0);
  // The handle saved at creation is tested, because m_hWnd is already null after the close.
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(first.m_hWnd, nullptr);
  EXPECT_EQ(first.CloseHidden(), 0);  // no window: nothing sent
  // The object can make its window again.
  EXPECT_NE(first.CreateHidden(nullptr, nullptr), nullptr);
}

TEST(CHiddenWnd, AClassThatCannotBeRegisteredMakesNoWindow) {
  platform::TestMachine machine;
  CHiddenWnd hidden;
  EXPECT_EQ(hidden.CreateHidden(u"", nullptr), nullptr);
  EXPECT_EQ(hidden.m_hWnd, nullptr);
  // Closing after a failed creation gives 0, as it does for an object whose window was closed.
  EXPECT_EQ(hidden.CloseHidden(), 0);
}

}  // namespace
