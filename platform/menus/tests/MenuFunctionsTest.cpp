/*
 * Exercises the menu functions on the menu from resource 200 and on menus built in code: lookup by
 * position and by command, state changes, and which calls destroy a submenu. The fixture loads the
 * menu afresh for each test, so tests may modify or destroy it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

// The all-ones value, -1 as unsigned, which these functions return when an item is not found;
// GetMenuItemID also gives it for a popup.
constexpr UINT kNone = 0xFFFFFFFF;

// The zeroed buffer makes a failed lookup read as an empty string. Texts longer than 63 characters
// would be cut.
std::u16string Text(HMENU menu, UINT item, UINT flags) {
  WCHAR buffer[64] = {};
  GetMenuStringW(menu, item, buffer, 64, flags);
  return buffer;
}

class MenuFunctions : public ::testing::Test {
 protected:
  // Members initialise in declaration order: the machine must exist before LoadMenuW runs, and
  // bar_ must be loaded before tray_ is taken from it.
  platform::TestMachine machine_;
  HMENU bar_ = LoadMenuW(nullptr, MAKEINTRESOURCEW(200));
  HMENU tray_ = GetSubMenu(bar_, 0);
};

TEST_F(MenuFunctions, LoadsTheCompiledTemplate) {
  ASSERT_NE(tray_, nullptr);
  ASSERT_EQ(GetMenuItemCount(tray_), 8);
  EXPECT_EQ(Text(tray_, 0, MF_BYPOSITION), u"&Open");
  EXPECT_EQ(GetMenuItemID(tray_, 1), 302u);
  EXPECT_EQ(GetMenuItemID(tray_, 2), kNone);  // a popup
  const HMENU mode = GetSubMenu(tray_, 2);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(GetMenuItemCount(mode), 3);
  EXPECT_EQ(Text(tray_, 312, MF_BYCOMMAND), u"Off");  // by command, through the submenu
  EXPECT_EQ(GetMenuState(tray_, 5, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(tray_, 305, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(tray_, 304, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(Text(tray_, 7, MF_BYPOSITION), u"Exit\tAlt+X");
  // The menu has eight items, so position 8 is the first one past the end.
  EXPECT_EQ(GetMenuItemID(tray_, 8), kNone);

  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

// Renaming items by position: a popup renamed with MF_POPUP keeps its submenu; without it the
// item becomes a command and the submenu is destroyed, as on Windows.
TEST_F(MenuFunctions, RenamingAPopupKeepsOrLosesItsSubmenu) {
  const HMENU mode = GetSubMenu(tray_, 2);
  // With MF_POPUP the item argument is a submenu handle rather than a command id; passing the
  // current handle back is what keeps the submenu.
  ASSERT_TRUE(ModifyMenuW(tray_, 2, MF_BYPOSITION | MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(mode), u"Display"));
  EXPECT_EQ(Text(tray_, 2, MF_BYPOSITION), u"Display");
  EXPECT_EQ(GetSubMenu(tray_, 2), mode);
  EXPECT_TRUE(IsMenu(mode));
  EXPECT_EQ(Text(tray_, 311, MF_BYCOMMAND), u"On");

  // The first 2 is the position and the second the new command id. Command 311 lived in the
  // destroyed submenu, so looking it up through tray_ fails afterwards.
  ASSERT_TRUE(ModifyMenuW(tray_, 2, MF_BYPOSITION | MF_STRING, 2, u"Display"));
  EXPECT_EQ(GetSubMenu(tray_, 2), nullptr);
  EXPECT_FALSE(IsMenu(mode));
  EXPECT_EQ(GetMenuItemID(tray_, 2), 2u);
  EXPECT_EQ(GetMenuState(tray_, 311, MF_BYCOMMAND), kNone);

  EXPECT_FALSE(ModifyMenuW(tray_, 40, MF_BYPOSITION, 1, u"x"));
  EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
}

TEST_F(MenuFunctions, CheckAndEnableGiveThePreviousState) {
  struct Case {
    UINT item;
    UINT flags;
    DWORD before;
  };
  // Effect is checked in the template, Off (in the submenu) too; 999 is nowhere.
  for (const Case& c : {Case{304, MF_BYCOMMAND | MF_UNCHECKED, MF_CHECKED}, Case{304, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED},
                        Case{312, MF_BYCOMMAND | MF_UNCHECKED, MF_CHECKED}, Case{0, MF_BYPOSITION | MF_CHECKED, MF_UNCHECKED},
                        Case{999, MF_BYCOMMAND | MF_CHECKED, kNone}, Case{40, MF_BYPOSITION | MF_CHECKED, kNone}}) {
    // The cases share one menu and depend on their order: the second expects 304 unchecked because
    // the first cleared it.
    SCOPED_TRACE(c.item);
    EXPECT_EQ(CheckMenuItem(tray_, c.item, c.flags), c.before);
    if (c.before != kNone) {
      // Reusing c.flags works because it carries the same lookup mode, and MF_UNCHECKED is 0, so
      // masking with MF_CHECKED gives the state that was just set.
      EXPECT_EQ(GetMenuState(tray_, c.item, c.flags) & MF_CHECKED, c.flags & MF_CHECKED);
    }
  }
  EXPECT_EQ(static_cast<UINT>(EnableMenuItem(tray_, 305, MF_BYCOMMAND | MF_ENABLED)), static_cast<UINT>(MF_GRAYED));
  // Expects MF_ENABLED because the call before it enabled the item; this one greys it again.
  EXPECT_EQ(static_cast<UINT>(EnableMenuItem(tray_, 305, MF_BYCOMMAND | MF_GRAYED)), static_cast<UINT>(MF_ENABLED));
  EXPECT_EQ(static_cast<UINT>(EnableMenuItem(tray_, 999, MF_BYCOMMAND | MF_GRAYED)), kNone);
}

TEST_F(MenuFunctions, BuiltMenusAndTheirLifetime) {
  const HMENU popup = CreatePopupMenu();
  const HMENU inner = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(inner, MF_STRING, 7, u"Seven"));
  ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 1, u"One"));
  ASSERT_TRUE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), u"More"));
  ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
  // The handle names no menu, so nothing is appended and the count below stays at 3.
  EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, 0x1234, u"Not a menu"));
  EXPECT_EQ(GetMenuItemCount(popup), 3);

  // RemoveMenu hands the submenu back; DeleteMenu destroys it.
  ASSERT_TRUE(RemoveMenu(popup, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(inner));
  ASSERT_TRUE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), u"More"));
  // Command 7 is found by searching down into inner, so inner loses its only item while popup
  // keeps its three.
  ASSERT_TRUE(DeleteMenu(popup, 7, MF_BYCOMMAND));  // the item inside the submenu
  EXPECT_EQ(GetMenuItemCount(inner), 0);

  // A destroyed menu takes its submenus along.
  EXPECT_TRUE(DestroyMenu(popup));
  EXPECT_FALSE(IsMenu(inner));
  EXPECT_FALSE(DestroyMenu(popup));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  // A dead handle gives -1 here rather than 0, which tells it apart from an empty menu such as
  // inner above.
  EXPECT_EQ(GetMenuItemCount(popup), -1);

  // The same rule holds for a loaded menu: tray_ is a submenu of bar_ and goes with it.
  EXPECT_TRUE(DestroyMenu(bar_));
  EXPECT_FALSE(IsMenu(tray_));
}

}  // namespace
