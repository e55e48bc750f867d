/*
 * Runs a dialog through its modal and modeless life on a test machine and checks the order of its
 * steps through a shared log. ScriptedDialog logs its initialisation, showing and cancelling, its
 * buttons log their binding, and callbacks set by a test act at chosen moments. The log is global,
 * so the fixture clears it before a test starts, and nested dialogs write into the same one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "afx/CDialog.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Taskbar.h"

namespace {

std::vector<std::string> g_log;

class Button : public CWnd {
 public:
  explicit Button(std::string name) : name_(std::move(name)) {}

 protected:
  void PreSubclassWindow() override { g_log.push_back("presubclass " + name_); }

 private:
  std::string name_;
};

// A dialog whose steps a test scripts: what OnInitDialog does after the base, and what happens
// when the modal loop shows it.
class ScriptedDialog : public CDialog {
 public:
  explicit ScriptedDialog(CWnd* parent = nullptr) : CDialog(200u, parent) {}
  std::function<void(ScriptedDialog&)> onInit;
  std::function<void(ScriptedDialog&)> onShown;
  std::function<void(ScriptedDialog&)> onTimer;
  Button first{"first"};
  Button second{"second"};

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 201, first);
    DDX_Control(pDX, 202, second);
  }
  BOOL OnInitDialog() override {
    // The base call runs the data exchange that binds both buttons, so it has to come first:
    // onInit can then use them, and their entries precede "init" in the log.
    CDialog::OnInitDialog();
    g_log.push_back("init");
    if (onInit) onInit(*this);
    return TRUE;
  }
  void OnShowWindow(BOOL bShow, UINT) {
    g_log.push_back(bShow ? "shown" : "hidden");
    // Posting puts the callback off until the message loop runs, so ending the dialog or nesting
    // another does not happen inside the show itself. The message is posted only when onShown is
    // set, which is why OnShownStep calls it unchecked.
    if (bShow && onShown) PostMessage(WM_APP);
  }
  LRESULT OnHide(WPARAM, LPARAM) {
    ShowWindow(SW_HIDE);
    return 0;
  }
  LRESULT OnShownStep(WPARAM, LPARAM) {
    onShown(*this);
    return 0;
  }
  void OnTimer(UINT_PTR id) {
    // A window timer repeats until killed, so stopping it first makes the callback run once per
    // SetTimer.
    KillTimer(id);
    if (onTimer) onTimer(*this);
  }
  void OnCancel() override {
    g_log.push_back("cancel");
    CDialog::OnCancel();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptedDialog, CDialog)
  ON_WM_SHOWWINDOW()
  ON_WM_TIMER()
  ON_MESSAGE(WM_APP, &ScriptedDialog::OnShownStep)
  ON_MESSAGE(WM_APP + 1, &ScriptedDialog::OnHide)
END_MESSAGE_MAP()

class CDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  platform::TestMachine machine;
};

TEST_F(CDialogTest, BindsControlsBeforeTheOverrideAndShowsAtFirstIdleWithTheOwnerDisabled) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  ScriptedDialog dialog(&owner);
  bool ownerEnabled = true;
  dialog.onInit = [&](ScriptedDialog& d) {
    ownerEnabled = owner.IsWindowEnabled();
    g_log.push_back(d.IsWindowVisible() ? "visible at init" : "hidden at init");
  };
  dialog.onShown = [](ScriptedDialog& d) { d.EndDialog(42); };
  EXPECT_EQ(dialog.DoModal(), 42);
  // "hidden at init" comes before "shown" because the loop shows the dialog only after
  // OnInitDialog has returned; the last entry comes from its closing.
  EXPECT_EQ(g_log, (std::vector<std::string>{"presubclass first", "presubclass second", "init", "hidden at init",
                                             "shown", "hidden"}));
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.first.m_hWnd, nullptr);  // the controls went with the dialog

  // The same objects make the dialog again.
  g_log.clear();
  // The callbacks are still set, so the result is 42 again, and a fresh "presubclass first" proves
  // that the buttons were released and bound anew.
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_EQ(g_log.front(), "presubclass first");
}

TEST_F(CDialogTest, EndDialogInOnInitDialogNeverShowsIt) {
  ScriptedDialog dialog;
  dialog.onInit = [](ScriptedDialog& d) { d.EndDialog(7); };
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_EQ(g_log, (std::vector<std::string>{"presubclass first", "presubclass second", "init"}));
}

TEST_F(CDialogTest, AWindowShownBeforeTheLoopIsNotShownAgainAtIdle) {
  ScriptedDialog dialog;
  // Shown minimised when the loop begins, then hidden by a posted message before its first
  // idle: it stays hidden.
  dialog.onInit = [](ScriptedDialog& d) {
    // This logs "shown" during initialisation. The posted message then hides the window, and the
    // 10 ms timer looks at it after the loop has had time to go idle; a second show there would
    // add another "shown" to the log.
    d.ShowWindow(SW_SHOWMINIMIZED);
    d.PostMessage(WM_APP + 1);
    d.SetTimer(1, 10, nullptr);
  };
  bool visibleAtTimer = true;
  dialog.onTimer = [&](ScriptedDialog& d) {
    visibleAtTimer = d.IsWindowVisible();
    d.EndDialog(3);
  };
  EXPECT_EQ(dialog.DoModal(), 3);
  EXPECT_FALSE(visibleAtTimer);
  EXPECT_EQ(g_log, (std::vector<std::string>{"presubclass first", "presubclass second", "init", "shown", "hidden"}));
}

TEST_F(CDialogTest, WmQuitEndsTheLoopAndIsPostedAgain) {
  ScriptedDialog dialog;
  dialog.onInit = [](ScriptedDialog&) { PostQuitMessage(9); };
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  MSG msg{};
  // GetMessageW returns zero for WM_QUIT. The modal loop has already consumed the first one, so
  // finding it here, with exit code 9, shows that it was passed on to the next loop.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(CDialogTest, DialogsNestAndWmCloseCancels) {
  ScriptedDialog outer;
  ScriptedDialog inner(&outer);
  INT_PTR innerResult = 0;
  bool outerEnabledDuringInner = true;
  inner.onShown = [&](ScriptedDialog& d) {
    outerEnabledDuringInner = outer.IsWindowEnabled();
    d.PostMessage(WM_CLOSE);
  };
  outer.onShown = [&](ScriptedDialog& d) {
    // The inner loop runs inside the outer dialog's message handler, so the outer dialog can end
    // only after this returns. WM_CLOSE reaches the inner dialog alone, goes through OnCancel and
    // yields IDCANCEL.
    innerResult = inner.DoModal();
    d.EndDialog(IDOK);
  };
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(innerResult, IDCANCEL);
  EXPECT_FALSE(outerEnabledDuringInner);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "cancel"), g_log.end());
}

TEST_F(CDialogTest, AnOwnedDialogHasATaskBarButtonOnceItsExtendedStyleAsksForOne) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  auto& taskbar = machine->Get<platform::Taskbar>();
  for (bool appWindow : {false, true}) {
    SCOPED_TRACE(appWindow);
    ScriptedDialog dialog(&owner);
    std::vector<HWND> buttons;
    dialog.onInit = [&](ScriptedDialog& d) {
      if (!appWindow) return;
      EXPECT_TRUE(d.ModifyStyleEx(0, WS_EX_APPWINDOW));
      EXPECT_FALSE(d.ModifyStyleEx(0, WS_EX_APPWINDOW)) << "nothing left to change";
      EXPECT_NE(d.GetExStyle() & WS_EX_APPWINDOW, 0u);
    };
    dialog.onShown = [&](ScriptedDialog& d) {
      // The list is read while the dialog is still showing, since its window is gone once DoModal
      // returns.
      buttons = taskbar.Buttons();
      d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // With the owner alone this is 1 - 1 = 0, and with the dialog's own button 2 - 1 = 1. The
    // count is unsigned, so an empty list would wrap to a huge number and fail the check.
    const std::size_t dialogButtons = buttons.size() - 1;  // the owner's is always there
    EXPECT_EQ(dialogButtons, appWindow ? 1u : 0u);
  }
}

TEST_F(CDialogTest, ModelessDialogsStayUntilDestroyed) {
  ScriptedDialog dialog;
  ASSERT_TRUE(dialog.Create(200u));
  EXPECT_NE(dialog.first.m_hWnd, nullptr);
  // The low word holds the default button's identifier and the high word the mark that there is
  // one.
  EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
