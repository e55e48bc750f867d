/*
 * Drives the button, static, edit, rich edit, slider, list box and combo box wrappers inside
 * dialogs made from templates. Each dialog binds its member objects to the template's controls in
 * DoDataExchange, which runs while the dialog is being created, so the members are usable only
 * after Create succeeds. The tests then change a control through its wrapper and read the state
 * back, or check what the parent dialog was told. The simulated machine has to exist before any
 * window is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "afx/CButton.h"
#include "afx/CDialog.h"
#include "afx/CEdit.h"
#include "afx/CRichEditCtrl.h"
#include "afx/CComboBox.h"
#include "afx/CListBox.h"
#include "afx/CSliderCtrl.h"
#include "afx/CStatic.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"

namespace {

// Records the draws its parent's WM_DRAWITEM reached it with.
class OwnerButton : public CButton {
 public:
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    EXPECT_EQ(item->CtlType, ODT_BUTTON);
    EXPECT_EQ(item->hwndItem, m_hWnd);
    // Only these three bits are kept, so other state flags cannot upset the exact comparisons.
    states.push_back(item->itemState & (ODS_SELECTED | ODS_FOCUS | ODS_DISABLED));
  }
};

class WrapperDialog : public CDialog {
 public:
  WrapperDialog() : CDialog(210u) {}
  OwnerButton owner;
  CButton check;
  CStatic label;
  std::vector<int> clicked;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // Attaching the member to the control is what lets the dialog's WM_DRAWITEM reach DrawItem on
    // this object.
    DDX_Control(pDX, 211, owner);
    DDX_Control(pDX, 212, check);
    DDX_Control(pDX, 213, label);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED) clicked.push_back(LOWORD(wParam));
    // The click is noted first, then the base carries on with its normal routing.
    return CDialog::OnCommand(wParam, lParam);
  }
};

// Handles what is queued and returns when the queue is empty, without waiting. Painting and
// simulated mouse input take effect here, so tests call it before they look at the results.
void Pump() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class ControlWrappers : public ::testing::Test {
 protected:
  // Showing and activating the dialog gives the first control the focus, and pumping delivers the
  // first paint. Without the pump, the owner-drawn button would have no recorded state when a test
  // begins.
  void SetUp() override {
    ASSERT_TRUE(dialog.Create(210u));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetForegroundWindow();
    Pump();
  }
  void TearDown() override { dialog.DestroyWindow(); }

  platform::TestMachine machine;
  WrapperDialog dialog;
};

TEST_F(ControlWrappers, OwnerDrawnButtonsDrawThroughReflection) {
  ASSERT_FALSE(dialog.owner.states.empty());
  EXPECT_EQ(dialog.owner.states.back(), static_cast<UINT>(ODS_FOCUS));  // the first control has the focus
  auto& input = machine->Get<platform::Input>();
  CRect r;
  dialog.owner.GetWindowRect(&r);
  // The window rectangle is in screen coordinates, as is the simulated pointer, so the centre
  // needs no conversion.
  input.MoveTo(r.CenterPoint());
  input.ButtonDown(VK_LBUTTON);
  Pump();
  EXPECT_EQ(dialog.owner.states.back(), ODS_SELECTED | ODS_FOCUS);
  input.ButtonUp(VK_LBUTTON);
  Pump();
  EXPECT_EQ(dialog.owner.states.back(), static_cast<UINT>(ODS_FOCUS));
  dialog.owner.EnableWindow(FALSE);
  Pump();
  // Disabling the button also takes the focus away, so ODS_DISABLED stands alone.
  EXPECT_EQ(dialog.owner.states.back(), static_cast<UINT>(ODS_DISABLED));
  // The parent still hears the click.
  EXPECT_EQ(dialog.clicked, std::vector<int>{211});

  // A button made by the program draws the same way.
  OwnerButton made;
  ASSERT_TRUE(made.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 60, 40, 80), &dialog, 214));
  // Paints at once, so no pumping is needed. The new button is neither focused, pressed nor
  // disabled, hence the single state 0.
  made.UpdateWindow();
  EXPECT_EQ(made.states, std::vector<UINT>{0});
  EXPECT_EQ(made.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_OWNERDRAW));
}

TEST_F(ControlWrappers, ChecksStatesAndTexts) {
  dialog.check.SetCheck(BST_CHECKED);
  EXPECT_EQ(dialog.check.GetCheck(), BST_CHECKED);
  dialog.check.SetState(TRUE);
  // The pushed look and the check mark are separate bits, so setting one keeps the other.
  EXPECT_EQ(dialog.check.GetState() & (BST_PUSHED | BST_CHECKED), static_cast<UINT>(BST_PUSHED | BST_CHECKED));
  // An owner-drawn button keeps no check state, so setting one has no effect.
  dialog.owner.SetCheck(BST_CHECKED);
  EXPECT_EQ(dialog.owner.GetCheck(), BST_UNCHECKED);
  dialog.label.SetWindowText(u"Changed");
  CString text;
  dialog.label.GetWindowText(text);
  EXPECT_EQ(text, CString(u"Changed"));
  const HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  dialog.label.SetIcon(icon);
  EXPECT_EQ(dialog.label.GetIcon(), icon);
}

}  // namespace

namespace {

class TextDialog : public CDialog {
 public:
  TextDialog() : CDialog(220u) {}
  CEdit edit;
  CRichEditCtrl rich;
  int changes = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 221, edit);
    DDX_Control(pDX, 222, rich);
  }
  // The table ties this to control 222 alone, so edits in the plain edit control are not counted.
  void OnRichChange() { ++changes; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TextDialog, CDialog)
  ON_CONTROL(EN_CHANGE, 222, &TextDialog::OnRichChange)
END_MESSAGE_MAP()

TEST(TextControls, RichEditTemplatesNeedAfxInitRichEdit2) {
  platform::TestMachine machine;
  {
    // Creation fails while the rich edit window class is not registered. The braces end this
    // dialog before the second attempt.
    TextDialog early;
    EXPECT_FALSE(early.Create(220u));
  }
  EXPECT_TRUE(AfxInitRichEdit2());
  // Calling it again also succeeds.
  EXPECT_TRUE(AfxInitRichEdit2());
  TextDialog dialog;
  ASSERT_TRUE(dialog.Create(220u));

  dialog.edit.SetWindowText(u"abcdef");
  dialog.edit.SetSel(1, 3);
  int start = 0;
  int end = 0;
  dialog.edit.GetSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  // The selection 1 to 3 excludes its end and covers "bc", so the text becomes "aXYdef".
  dialog.edit.ReplaceSel(u"XY");
  EXPECT_TRUE(dialog.edit.GetModify());
  // The limit applies to what the user types later; the six characters already present stay.
  dialog.edit.LimitText(4);
  EXPECT_EQ(dialog.edit.GetLimitText(), 4u);
  CString text;
  dialog.edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"aXYdef"));

  // The rich edit keeps its UTF-16 and tells of changes once its mask asks.
  const std::u16string stored = u"Ærø – 日本 \U0001F3B5";
  dialog.rich.SetWindowText(stored.c_str());
  // Setting the text changed the contents, but the event mask does not ask for change
  // notifications yet.
  EXPECT_EQ(dialog.changes, 0);
  dialog.rich.SetEventMask(ENM_CHANGE);
  EXPECT_EQ(dialog.rich.GetEventMask(), static_cast<DWORD>(ENM_CHANGE));
  dialog.rich.SetSel(0, 2);
  dialog.rich.ReplaceSel(u"Ae");
  EXPECT_EQ(dialog.changes, 1);
  long from = 0;
  long to = 0;
  dialog.rich.GetSel(from, to);
  // After the replacement the selection is an empty one just behind the two inserted characters.
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 2);
  dialog.rich.GetWindowText(text);
  // The first two characters take one UTF-16 unit each, so skipping 2 units leaves the rest whole,
  // including the surrogate pair at its end.
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(text)), u"Ae" + stored.substr(2));
  dialog.DestroyWindow();
}

}  // namespace

namespace {

class SliderDialog : public CDialog {
 public:
  SliderDialog() : CDialog(230u) {}
  CSliderCtrl slider;
  std::vector<UINT> codes;  // WM_HSCROLL's, from the framework's handler

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 231, slider); }
  LRESULT OnScroll(WPARAM wParam, LPARAM) {
    codes.push_back(LOWORD(wParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SliderDialog, CDialog)
  ON_MESSAGE(WM_HSCROLL, &SliderDialog::OnScroll)
END_MESSAGE_MAP()

TEST(SliderControls, RangeAndPositionThroughTheWrapper) {
  platform::TestMachine machine;
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  // Registers the slider's window class, which must happen before a dialog template that uses it
  // is created.
  ASSERT_TRUE(InitCommonControlsEx(&init));
  SliderDialog dialog;
  ASSERT_TRUE(dialog.Create(230u));
  dialog.slider.SetRange(0, 55, TRUE);
  int low = -1;
  int high = -1;
  dialog.slider.GetRange(low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 55);
  // 70 lies beyond the range and is clamped to 55. One line of 5 to the left then gives 50.
  dialog.slider.SetPos(70);
  EXPECT_EQ(dialog.slider.GetPos(), 55);
  dialog.slider.SetLineSize(5);
  dialog.slider.SetFocus();
  dialog.slider.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(dialog.slider.GetPos(), 50);
  // A single code shows that the key told the parent, while SetPos sent it nothing.
  EXPECT_EQ(dialog.codes, std::vector<UINT>{TB_LINEUP});
  dialog.DestroyWindow();
}

}  // namespace

namespace {

class ListDialog : public CDialog {
 public:
  ListDialog() : CDialog(240u) {}
  CListBox list;
  CComboBox combo;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 241, list);
    DDX_Control(pDX, 242, combo);
  }
};

TEST(ListControls, StringsSelectionAndDataThroughTheWrappers) {
  platform::TestMachine machine;
  ListDialog dialog;
  ASSERT_TRUE(dialog.Create(240u));
  EXPECT_EQ(dialog.list.AddString(u"b"), 0);
  // The list sorts, so "a" takes index 0 and moves "b" to 1. The data and selection set below
  // therefore belong to "b".
  EXPECT_EQ(dialog.list.AddString(u"a"), 0);  // sorted
  EXPECT_EQ(dialog.combo.AddString(u"b"), 0);
  EXPECT_EQ(dialog.combo.AddString(u"a"), 1);  // in order
  // The combo box now holds "first", "b", "a", so "a" is at index 2 for the search below.
  EXPECT_EQ(dialog.combo.InsertString(0, u"first"), 0);
  dialog.list.SetItemData(1, 42);
  EXPECT_EQ(dialog.list.GetItemData(1), 42u);
  EXPECT_EQ(dialog.list.SetCurSel(1), 1);
  EXPECT_EQ(dialog.list.GetCurSel(), 1);
  CString text;
  dialog.list.GetText(1, text);
  EXPECT_EQ(text, CString(u"b"));
  // There is no item 7, and the string is emptied instead of keeping the "b" from the call before.
  dialog.list.GetText(7, text);
  EXPECT_EQ(text, CString());
  // Starting at -1 searches from the first item, and case is ignored.
  EXPECT_EQ(dialog.combo.FindStringExact(-1, u"A"), 2);
  dialog.combo.SetCurSel(2);
  dialog.combo.GetLBText(dialog.combo.GetCurSel(), text);
  EXPECT_EQ(text, CString(u"a"));
  dialog.combo.ShowDropDown();
  EXPECT_TRUE(dialog.combo.GetDroppedState());
  // The result is the number of items left, not the index that was removed.
  EXPECT_EQ(dialog.combo.DeleteString(0), 2);
  EXPECT_EQ(dialog.combo.GetCount(), 2);
  dialog.list.ResetContent();
  EXPECT_EQ(dialog.list.GetCount(), 0);
  dialog.DestroyWindow();
}

}  // namespace
