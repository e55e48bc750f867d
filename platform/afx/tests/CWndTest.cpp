/*
 * Checks how window objects attach to handles and how messages find their handlers. The tests send
 * messages to real window handles on a simulated machine, and the handlers append to one shared
 * log whose order is then compared. A notification sent to a parent is first offered to the object
 * of the control it came from, and reaches the parent's own table only if that object lets it
 * pass. Creating and subclassing windows also writes to the log, so tests that need a clean start
 * clear it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CWnd.h"
#include "platform/machine/TestMachine.h"

namespace {

// Shared by all the window classes here, so the order of calls across different objects can be
// compared. The fixture empties it before each test.
std::vector<std::string> g_log;

// A parent whose table handles window messages, commands and control notifications.
class Parent : public CWnd {
 public:
  int created = 0;

 protected:
  int OnCreate(LPCREATESTRUCTW create) {
    ++created;
    g_log.push_back("parent create " + std::to_string(create->cx));
    // The base result is passed on because -1 from this handler would make the creation fail.
    return CWnd::OnCreate(create);
  }
  void OnTimer(UINT_PTR id) { g_log.push_back("parent timer " + std::to_string(id)); }
  // The sum shows that both parameters arrive and that the handler's result returns to the sender:
  // 2 and 3 give 5.
  LRESULT OnPing(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
  void OnClicked() { g_log.push_back("parent clicked"); }
  void OnRange(UINT id) { g_log.push_back("parent range " + std::to_string(id)); }
  // The value written through the pointer becomes the result of the sender's SendMessage.
  void OnNotifyCode(NMHDR* header, LRESULT* result) {
    g_log.push_back("parent notify " + std::to_string(header->idFrom));
    *result = 42;
  }
  HBRUSH OnCtlColor(CDC*, CWnd* control, UINT kind) {
    g_log.push_back("parent ctlcolor " + std::to_string(kind) + (control != nullptr ? " control" : ""));
    // A marker value that is only compared, not a brush to paint with.
    return reinterpret_cast<HBRUSH>(0x77);
  }
  DECLARE_MESSAGE_MAP()
};

// Entries are chosen by message, notification code and control id together. The range includes
// both ends, so id 25 reaches OnRange and id 30 finds no entry.
BEGIN_MESSAGE_MAP(Parent, CWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_APP + 1, &Parent::OnPing)
  ON_BN_CLICKED(10, &Parent::OnClicked)
  ON_BN_CLICKED(11, &Parent::OnClicked)
  ON_COMMAND_RANGE(20, 29, &Parent::OnRange)
  ON_NOTIFY(7, 10, &Parent::OnNotifyCode)
  ON_NOTIFY(7, 11, &Parent::OnNotifyCode)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A derived parent: its own entry wins, the rest come from the base table.
class DerivedParent : public Parent {
 protected:
  // This is not a virtual override. It runs because the derived class's table is searched before
  // the table of Parent.
  void OnTimer(UINT_PTR id) { g_log.push_back("derived timer " + std::to_string(id)); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedParent, Parent)
  ON_WM_TIMER()
END_MESSAGE_MAP()

// A control that handles its own notifications: the _EX click lets the parent see it, the plain
// notification does not, and its colour answer ends the parent's.
class Control : public CWnd {
 public:
  BOOL passOn = FALSE;
  HBRUSH brush = nullptr;

 protected:
  BOOL OnReflectedClick() {
    g_log.push_back("control clicked");
    return passOn ? FALSE : TRUE;
  }
  void OnReflectedNotify(NMHDR*, LRESULT* result) {
    g_log.push_back("control notify");
    *result = 5;
  }
  HBRUSH CtlColor(CDC* dc, UINT kind) {
    g_log.push_back("control ctlcolor " + std::to_string(kind) + (dc->m_hDC != nullptr ? " dc" : ""));
    // The brush is null until a test sets one, and a null answer passes the message on to the
    // parent.
    return brush;
  }
  void PreSubclassWindow() override { g_log.push_back("control presubclass"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Control, CWnd)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &Control::OnReflectedClick)
  ON_NOTIFY_REFLECT(7, &Control::OnReflectedNotify)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CWndTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  platform::TestMachine machine;
};

TEST_F(CWndTest, CreateAttachesBeforeTheFirstMessageAndDestroyLetsTheObjectGo) {
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP, CRect(0, 0, 120, 80), nullptr, 0));
  // The entry is there as soon as CreateEx returns, so the object was already attached when
  // WM_CREATE arrived during the call.
  EXPECT_EQ(g_log, std::vector<std::string>{"parent create 120"});
  EXPECT_EQ(CWnd::FromHandlePermanent(parent.m_hWnd), &parent);
  EXPECT_EQ(CWnd::FromHandle(parent.m_hWnd), &parent);
  EXPECT_EQ(parent.SendMessage(WM_APP + 1, 2, 3), 5);
  // Kept aside because destroying the window clears m_hWnd, and the old handle is needed for the
  // lookups below.
  const HWND first = parent.m_hWnd;
  ASSERT_TRUE(parent.DestroyWindow());
  EXPECT_EQ(parent.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(first), nullptr);
  // The same object can hold a new window once the old one is gone.
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"again", WS_POPUP, CRect(0, 0, 60, 40), nullptr, 0));
  EXPECT_NE(parent.m_hWnd, first);
  EXPECT_EQ(parent.created, 2);

  // A window nobody attached gets a temporary object until the thread goes idle.
  const HWND plain = CreateWindowExW(0, AfxRegisterWndClass(0), u"plain", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     nullptr, nullptr);
  CWnd* temporary = CWnd::FromHandle(plain);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(temporary->m_hWnd, plain);
  // This deletes the temporary object but not its window, so the pointer must not be used from
  // here on while the handle stays valid.
  CWnd::DeleteTempMap();
  EXPECT_TRUE(IsWindow(plain));
  DestroyWindow(plain);
}

TEST_F(CWndTest, TablesChainToTheBaseAndUnhandledMessagesGoToTheWindowsProcedure) {
  DerivedParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"title", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  parent.SendMessage(WM_TIMER, 3);
  // The low word carries the control id and the high word the notification code, which is 0 for
  // this command.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(25, 0));
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(30, 0));  // no entry
  EXPECT_EQ(g_log, (std::vector<std::string>{"parent create 50", "derived timer 3", "parent range 25"}));
  // WM_GETTEXT has no entry: the window's own procedure answers.
  CString text;
  parent.GetWindowText(text);
  EXPECT_EQ(text, u"title");
}

TEST_F(CWndTest, NotificationsGoToTheSendingControlFirst) {
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  const HWND child = CreateWindowExW(0, AfxRegisterWndClass(0), u"c", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                     reinterpret_cast<HMENU>(10), nullptr, nullptr);
  Control control;
  // The object must be attached to the handle, because the parent finds the control to ask first
  // by the sender's handle.
  ASSERT_TRUE(control.SubclassWindow(child));
  const HWND other = CreateWindowExW(0, AfxRegisterWndClass(0), u"o", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                     reinterpret_cast<HMENU>(11), nullptr, nullptr);
  g_log.clear();

  // An _EX entry returning TRUE consumes the click; returning FALSE lets the parent run too.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), reinterpret_cast<LPARAM>(child));
  control.passOn = TRUE;
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), reinterpret_cast<LPARAM>(child));
  // A control without an object leaves the notification to the parent.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), reinterpret_cast<LPARAM>(other));
  EXPECT_EQ(g_log, (std::vector<std::string>{"control clicked", "control clicked", "parent clicked", "parent clicked"}));

  // A plain reflected entry stops the notification at the control, with the control's result.
  g_log.clear();
  // The fields are the sending window, its id and the notification code, and code 7 matches the
  // entries in both tables.
  NMHDR header{child, 10, 7};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&header)), 5);
  NMHDR otherHeader{other, 11, 7};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&otherHeader)), 42);
  EXPECT_EQ(g_log, (std::vector<std::string>{"control notify", "parent notify 11"}));

  // A null reflected brush leaves the colours to the parent; a brush ends the message.
  g_log.clear();
  // Not a real device context. The handlers only see it wrapped in an object, and nothing draws
  // with it.
  const WPARAM dc = 0x1234;
  EXPECT_EQ(parent.SendMessage(WM_CTLCOLORSTATIC, dc, reinterpret_cast<LPARAM>(child)), 0x77);
  control.brush = reinterpret_cast<HBRUSH>(0x55);
  EXPECT_EQ(parent.SendMessage(WM_CTLCOLORBTN, dc, reinterpret_cast<LPARAM>(child)), 0x55);
  // The kind is the message's distance from WM_CTLCOLORMSGBOX: 6 for a static control and 3 for a
  // button. The last message has no parent entry because the control returned a brush.
  EXPECT_EQ(g_log, (std::vector<std::string>{"control ctlcolor 6 dc", "parent ctlcolor 6 control",
                                             "control ctlcolor 3 dc"}));
}

TEST_F(CWndTest, SubclassingKeepsTheOldProcedureForDefaultAndDetachesAtTheEnd) {
  const HWND hwnd = CreateWindowExW(0, AfxRegisterWndClass(0), u"before", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
  Control control;
  ASSERT_TRUE(control.SubclassWindow(hwnd));
  EXPECT_EQ(g_log, std::vector<std::string>{"control presubclass"});
  // The framework's procedure now receives the window's messages, and the object keeps the
  // previous one for those it does not handle.
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
  control.SetWindowText(u"after");  // WM_SETTEXT goes on to the window's own procedure
  WCHAR text[16] = {};
  GetWindowTextW(hwnd, text, 16);
  EXPECT_EQ(std::u16string(text), u"after");
  EXPECT_FALSE(Control().SubclassWindow(hwnd));  // one object per window
  // The window is destroyed by handle, not through the object, and the object still lets go of it.
  DestroyWindow(hwnd);
  EXPECT_EQ(control.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(CWndTest, PreTranslateMessageWalksUpToTheTopLevelWindow) {
  struct Walker : CWnd {
    std::string name;
    bool consume = false;
    BOOL PreTranslateMessage(MSG*) override {
      g_log.push_back(name);
      return consume ? TRUE : FALSE;
    }
  };
  Walker owner, top, middle, leaf;
  owner.name = "owner", top.name = "top", middle.name = "middle", leaf.name = "leaf";
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 9, 9), nullptr, 0));
  // The popup has an owner but is not its child, so the walk from the leaf ends here and "owner"
  // is not logged.
  ASSERT_TRUE(top.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 9, 9), &owner, 0));
  ASSERT_TRUE(middle.Create(nullptr, u"", 0, CRect(0, 0, 9, 9), &top, 1));
  ASSERT_TRUE(leaf.Create(nullptr, u"", 0, CRect(0, 0, 9, 9), &middle, 2));
  MSG msg{leaf.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_FALSE(CWnd::WalkPreTranslateTree(&msg));
  EXPECT_EQ(g_log, (std::vector<std::string>{"leaf", "middle", "top"}));
  g_log.clear();
  // A TRUE answer ends the walk at once, so "top" is no longer asked.
  middle.consume = true;
  EXPECT_TRUE(CWnd::WalkPreTranslateTree(&msg));
  EXPECT_EQ(g_log, (std::vector<std::string>{"leaf", "middle"}));
}

}  // namespace
