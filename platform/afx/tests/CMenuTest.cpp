#include <gtest/gtest.h>

#include "afx/CMenu.h"
#include "afx/CWnd.h"
#include "platform/machine/TestMachine.h"
#include "platform/menus/Menus.h"

namespace {

TEST(CMenu, OwnsItsMenuAndWrapsSubmenusForTheMoment) {
  platform::TestMachine machine;
  HMENU kept = nullptr;
  HMENU sub = nullptr;
  {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(300));
    EXPECT_FALSE(menu.LoadMenu(300));  // already holds one
    CMenu* tray = menu.GetSubMenu(0);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray, CMenu::FromHandle(tray->m_hMenu));  // one temporary per handle
    EXPECT_EQ(tray->GetMenuItemCount(), 3u);

    // Renamed by position; the popup kept with MF_POPUP.
    sub = tray->GetSubMenu(1)->m_hMenu;
    ASSERT_TRUE(tray->ModifyMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Display"));
    CString text;
    EXPECT_EQ(tray->GetMenuString(1, text, MF_BYPOSITION), 7);
    EXPECT_EQ(text, CString(u"Display"));
    EXPECT_EQ(tray->CheckMenuItem(411, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));

    // The user's choice through the wrapper.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    owner.SetForegroundWindow();
    machine->Get<platform::Menus>().QueueChoice(412);
    EXPECT_EQ(tray->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 412);
    owner.DestroyWindow();

    CMenu own;
    ASSERT_TRUE(own.CreatePopupMenu());
    kept = own.Detach();
    CWnd::DeleteTempMap();  // temporaries let their menus be
    EXPECT_TRUE(IsMenu(sub));
  }
  EXPECT_FALSE(IsMenu(sub));  // destroyed with the loaded menu
  EXPECT_TRUE(IsMenu(kept));  // detached before its object went
  EXPECT_TRUE(DestroyMenu(kept));
}

}  // namespace
