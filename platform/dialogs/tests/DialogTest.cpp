/*
 * Checks how dialogs are built from templates, steered by the keyboard and run modally, on a
 * machine made anew for each test. Keys go into the machine's input, the driver pumps them through
 * IsDialogMessageW, and the dialog's procedure notes what arrives in a global log. Tests then
 * compare that log, the focus and the dialog's answers with what they expect. The log and the
 * switch that ends modal runs outlive a test, so SetUp resets both. A modal dialog blocks its
 * caller, so its test posts the key from inside the dialog procedure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/tests/DialogDriver.h"
#include "platform/gdi/tests/FontFile.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/resources.h"

namespace {

using platform::TestMachine;

// Base units read from the font file with FreeType.
SIZE ReferenceBaseUnits(int points, int dpi) {
  // The font file is opened at its pixel size, rounded by MulDiv: 8 points give 11 pixels at 96
  // dpi (10.67) and 13 at 120 dpi (13.33).
  return gditest::FontFile(gditest::kSans, MulDiv(points, dpi, 72)).BaseUnits();
}

RECT ClientRectOfChild(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // A null source window means screen coordinates. The RECT is passed as two POINTs, its top left
  // and bottom right corners.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Each edge is converted from its own position and the size is never rounded by itself. With
// base.cx 6, x 1 and cx 1 give left 2 (1.5 rounded) and right 3, a width of 1, where converting cx
// alone would give 2.
RECT Pixels(int x, int y, int cx, int cy, SIZE base) {
  return RECT{MulDiv(x, base.cx, 4), MulDiv(y, base.cy, 8), MulDiv(x + cx, base.cx, 4), MulDiv(y + cy, base.cy, 8)};
}

// Used inside EXPECT_TRUE, where ordinary lookup finds it; EXPECT_EQ compares within gtest's own
// templates, which do not look into this unnamed namespace.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The log in order of arrival. The second value is wParam, except for WM_INITDIALOG, where it is
// lParam; some tests add entries of their own.
std::vector<std::pair<UINT, WPARAM>> g_messages;

// Gives 0 when the class could not be registered, which the callers assert against before they
// create a window of it.
ATOM RegisterTestClass(LPCWSTR name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  return RegisterClassW(&wc);
}
// Left false for modeless dialogs, so Enter and Esc are only recorded and the dialog stays up for
// the next key.
bool g_endOnCommand = false;  // modal runs end on OK and Cancel

// Records first and ends the dialog afterwards, so the message that ended a run is in the log
// before those that ending it causes.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_INITDIALOG || message == WM_SHOWWINDOW)
    g_messages.emplace_back(message, message == WM_INITDIALOG ? static_cast<WPARAM>(lParam) : wParam);
  // The creation parameter 7 asks for an end during WM_INITDIALOG; 77 is no button's id here, so
  // the result shows which EndDialog was used.
  if (message == WM_INITDIALOG && lParam == 7) EndDialog(dialog, 77);
  if (g_endOnCommand && message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    EndDialog(dialog, LOWORD(wParam));
  // TRUE lets the dialog manager set the first focus; FALSE leaves the other messages to its
  // default handling.
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    g_endOnCommand = false;
  }

  // Gives null when creation fails. The dialog is brought to the foreground so that the machine's
  // keys reach it, but no messages are pumped yet. The log already holds WM_INITDIALOG and
  // WM_SHOWWINDOW afterwards, so tests look at Commands() or clear it.
  HWND Modeless(int id) {
    const HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(id), nullptr, &RecordingProc, 0);
    if (dialog != nullptr) {
      ShowWindow(dialog, SW_SHOW);
      SetForegroundWindow(dialog);
    }
    return dialog;
  }
  // Presses a key on the machine's keyboard and lets the dialog take what it caused.
  void Press(HWND dialog, std::initializer_list<int> keys) {
    // The keys go to whichever window has the focus; the dialog given here decides only whose
    // IsDialogMessageW handles them.
    dialogtest::Press(machine->Get<platform::Input>(), dialog, keys);
  }
  // Picks the WM_COMMAND entries in their order, so creation and showing do not disturb a
  // comparison of clicks.
  std::vector<std::pair<UINT, WPARAM>> Commands() const {
    std::vector<std::pair<UINT, WPARAM>> commands;
    for (const auto& m : g_messages)
      if (m.first == WM_COMMAND) commands.push_back(m);
    return commands;
  }

  TestMachine machine;
};

TEST_F(Dialogs, TemplatesAreLaidOutInTheBaseUnitsOfTheirFont) {
  struct Case {
    int dpi;
    int id;
    int points;
    RECT controlUnits;  // x, y, cx, cy of the first control
    SIZE clientUnits;
  };
  const Case cases[] = {
      {96, 100, 8, {7, 9, 30, 8}, {200, 90}},
      {120, 100, 8, {7, 9, 30, 8}, {200, 90}},
      {96, 101, 10, {5, 6, 150, 20}, {160, 60}},
      {120, 101, 10, {5, 6, 150, 20}, {160, 60}},
  };
  for (const Case& c : cases) {
    // Set before the dialog is created, because its font and layout are worked out at creation.
    machine->Get<platform::Screen>().SetDpi(c.dpi);
    SCOPED_TRACE(testing::Message() << "dpi " << c.dpi << " template " << c.id);
    // The reference is read from the sans file, which is compared only with template 100; for 101
    // base stays zero and is not used.
    const SIZE base = c.id == 100 ? ReferenceBaseUnits(c.points, c.dpi) : SIZE{};
    const HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(c.id), nullptr, &RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    // A rectangle of 4 by 8 dialog units maps to exactly one base unit each way: 4 * base.cx / 4
    // and 8 * base.cy / 8.
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    const SIZE mapped{units.right, units.bottom};
    if (c.id == 100) {
      EXPECT_EQ(mapped.cx, base.cx);
      EXPECT_EQ(mapped.cy, base.cy);
    }
    // The bold 10-point template has larger units than the 8-point one.
    if (c.id == 101) {
      EXPECT_GT(mapped.cy, ReferenceBaseUnits(8, c.dpi).cy);
    }
    const HWND first = GetWindow(dialog, GW_CHILD);
    const RECT& u = c.controlUnits;
    // The right and bottom of controlUnits hold a width and a height, which Pixels turns into
    // edges.
    EXPECT_TRUE(ClientRectOfChild(dialog, first) == Pixels(u.left, u.top, u.right, u.bottom, mapped));
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, MulDiv(c.clientUnits.cx, mapped.cx, 4));
    EXPECT_EQ(client.bottom, MulDiv(c.clientUnits.cy, mapped.cy, 8));
    // Every control has the dialog's font.
    const LRESULT font = SendMessageW(dialog, WM_GETFONT, 0, 0);
    EXPECT_NE(font, 0);
    EXPECT_EQ(SendMessageW(first, WM_GETFONT, 0, 0), font);
    LOGFONTW log{};
    GetObjectW(reinterpret_cast<HFONT>(font), sizeof(log), &log);
    // A negative height asks for the character height without internal leading: -11 for 8 points
    // at 96 dpi, -17 for 10 points at 120 dpi.
    EXPECT_EQ(log.lfHeight, -MulDiv(c.points, c.dpi, 72));
    if (c.id == 101) {
      EXPECT_EQ(log.lfWeight, FW_BOLD);
      EXPECT_TRUE(IsIconic(dialog));  // WS_MINIMIZE from the template
    }
    DestroyWindow(dialog);
  }
}

TEST_F(Dialogs, AControlOfAnUnregisteredClassFailsTheDialog) {
  // Cleared first, so the error read below can only come from this creation.
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(102), nullptr, &RecordingProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // #32770 is the class of dialogs: the window begun before the control failed must be gone again.
  EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);
  EXPECT_TRUE(g_messages.empty());  // no WM_INITDIALOG
  // The modeless call reports failure as null, the modal one as -1, since its result is otherwise
  // the value given to EndDialog.
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, &RecordingProc, 0), nullptr);
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, &RecordingProc, 0), -1);
}

TEST_F(Dialogs, TabAndArrowsMoveOverVisibleEnabledControlsAndShowTheCues) {
  const HWND dialog = Modeless(100);
  ASSERT_NE(dialog, nullptr);
  auto item = [&](int id) { return GetDlgItem(dialog, id); };
  EXPECT_EQ(GetFocus(), item(11));  // WM_INITDIALOG gave TRUE: the first tab stop
  EXPECT_EQ(SendMessageW(dialog, WM_QUERYUISTATE, 0, 0), UISF_HIDEFOCUS | UISF_HIDEACCEL);
  // Six Tabs from 11 go once round all five stops and one further, which proves the wrap and
  // leaves the focus on 12 for Shift+Tab.
  const std::vector<int> order{12, 20, IDOK, IDCANCEL, 11, 12};  // the hidden and disabled buttons are skipped
  for (int id : order) {
    Press(dialog, {VK_TAB});
    EXPECT_EQ(GetFocus(), item(id)) << id;
  }
  // Tab brings out the focus rectangles only; the underlined letters stay hidden until Alt is
  // used.
  EXPECT_EQ(SendMessageW(dialog, WM_QUERYUISTATE, 0, 0), UISF_HIDEACCEL);
  Press(dialog, {VK_SHIFT, VK_TAB});
  EXPECT_EQ(GetFocus(), item(11));
  // Arrows stay inside the radio group and check what they reach.
  Press(dialog, {VK_TAB});
  // The second Tab from 11 enters the radio group at 20, from where Down reaches 21.
  Press(dialog, {VK_TAB});
  Press(dialog, {VK_DOWN});
  EXPECT_EQ(GetFocus(), item(21));
  EXPECT_EQ(SendMessageW(item(21), BM_GETCHECK, 0, 0), BST_CHECKED);
  // From 21 the first Up returns to 20 and the second wraps to 22, the other end of the group.
  Press(dialog, {VK_UP});
  Press(dialog, {VK_UP});
  EXPECT_EQ(GetFocus(), item(22));
  DestroyWindow(dialog);
}

TEST_F(Dialogs, EnterEscapeAndMnemonicsReachTheirButtons) {
  const HWND dialog = Modeless(100);
  ASSERT_NE(dialog, nullptr);
  Press(dialog, {VK_RETURN});  // the push button with the focus is the default
  Press(dialog, {VK_ESCAPE});
  Press(dialog, {VK_MENU, 'G'});  // "&Go"
  Press(dialog, {VK_SPACE});      // the focus is on "&Go" now
  // No Tab was pressed in this test, yet both cues show once Alt has been used.
  EXPECT_EQ(SendMessageW(dialog, WM_QUERYUISTATE, 0, 0), 0);
  Press(dialog, {VK_MENU, 'N'});  // a label: the focus goes to the control after it
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
  Press(dialog, {VK_RETURN});
  SetFocus(GetDlgItem(dialog, 20));
  Press(dialog, {VK_RETURN});  // the dialog's default button when no push button has the focus
  using Command = std::pair<UINT, WPARAM>;
  // In order: Enter on 11, Esc, Alt+G and Space on 12, Enter on 11 again, and Enter with the focus
  // on radio button 20, which falls to IDOK.
  EXPECT_EQ(Commands(), (std::vector<Command>{{WM_COMMAND, MAKEWPARAM(11, BN_CLICKED)},
                                              {WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
                                              {WM_COMMAND, MAKEWPARAM(12, BN_CLICKED)},
                                              {WM_COMMAND, MAKEWPARAM(12, BN_CLICKED)},
                                              {WM_COMMAND, MAKEWPARAM(11, BN_CLICKED)},
                                              {WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)}}));
  // A focused push button takes Enter for the moment, but the id the dialog keeps as its default
  // is still IDOK. The low word is the id, the high word the flag that there is one.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  DestroyWindow(dialog);
}

TEST_F(Dialogs, TabDescendsIntoAChildDialogWhoseDefaultButtonIsItsOwn) {
  const HWND outer = Modeless(150);
  ASSERT_NE(outer, nullptr);
  const HWND page = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(151), outer, &RecordingProc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(GetWindowLongW(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
  // The page stands after "Before" in the Z order, so its controls come between the buttons.
  ASSERT_TRUE(SetWindowPos(page, GetDlgItem(outer, 60), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(GetDlgItem(outer, 60), GW_HWNDNEXT), page);
  EXPECT_EQ(GetWindow(page, GW_HWNDNEXT), GetDlgItem(outer, 61));
  // GetDlgItem looks only at direct children, so ids from 70 up must be asked of the page.
  auto item = [&](int id) { return GetDlgItem(id >= 70 ? page : outer, id); };

  EXPECT_EQ(GetNextDlgTabItem(page, nullptr, FALSE), item(70));
  // The ring is 60, 70, 71, 72, 61. Forward from the page's last control leads out to 61, and back
  // from 60 wraps to 61.
  EXPECT_EQ(GetNextDlgTabItem(outer, item(72), FALSE), item(61));
  EXPECT_EQ(GetNextDlgTabItem(outer, item(60), TRUE), item(61));
  SetFocus(item(60));
  for (int id : {70, 71, 72, 61, 60}) {  // the hidden button of the page is skipped
    Press(outer, {VK_TAB});
    EXPECT_EQ(GetFocus(), item(id)) << id;
  }
  Press(outer, {VK_SHIFT, VK_TAB});
  EXPECT_EQ(GetFocus(), item(61));
  // A hidden page takes no part.
  ShowWindow(page, SW_HIDE);
  EXPECT_EQ(GetNextDlgTabItem(outer, item(60), FALSE), item(61));
  ShowWindow(page, SW_SHOW);

  EXPECT_TRUE(SendMessageW(page, DM_SETDEFID, 72, 0));
  EXPECT_EQ(SendMessageW(page, DM_GETDEFID, 0, 0), MAKELRESULT(72, DC_HASDEFID));
  // The low four bits of the style hold the button's type, so the mask drops the flags above them.
  EXPECT_EQ(GetWindowLongW(item(72), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  EXPECT_NE(LOWORD(SendMessageW(outer, DM_GETDEFID, 0, 0)), 72) << "the outer dialog keeps its own";
  SetFocus(item(70));
  g_messages.clear();
  // Pumped through the page rather than the outer dialog, so Enter looks for the page's default
  // button.
  Press(page, {VK_RETURN});
  using Command = std::pair<UINT, WPARAM>;
  EXPECT_EQ(Commands(), (std::vector<Command>{{WM_COMMAND, MAKEWPARAM(72, BN_CLICKED)}}));
  // Destroys the page too, as it is a child of the outer dialog.
  DestroyWindow(outer);
}

// A plain child holding radio buttons as a control parent: given the focus, it hands it to the
// first item of its group, as a radio group window does.
LRESULT GroupWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFOCUS) {
    g_messages.emplace_back(WM_SETFOCUS, 0);
    // With no control given the search starts from the last child and yields the first of the last
    // run. If nothing can take the focus, it stays on this window.
    if (const HWND first = GetNextDlgGroupItem(hwnd, nullptr, FALSE); first != nullptr) SetFocus(first);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Group searches run among a control's siblings, inside a control parent too; Tab searches from
// a control parent start beside its controls.
TEST_F(Dialogs, GroupAndTabSearchesReachIntoAControlParent) {
  ASSERT_NE(RegisterTestClass(u"RadioGroup", &GroupWindowProc), 0);
  const HWND outer = Modeless(150);
  ASSERT_NE(outer, nullptr);
  const HWND group = CreateWindowExW(WS_EX_CONTROLPARENT, u"RadioGroup", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
                                     30, 150, 60, outer, reinterpret_cast<HMENU>(80), nullptr, nullptr);
  ASSERT_TRUE(SetWindowPos(group, GetDlgItem(outer, 60), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  // Two runs: 1..4 (3 hidden, 4 disabled) and 5..6.
  const DWORD styles[] = {WS_GROUP | WS_TABSTOP | WS_VISIBLE, WS_VISIBLE, 0, WS_VISIBLE | WS_DISABLED,
                          WS_GROUP | WS_TABSTOP | WS_VISIBLE, WS_VISIBLE};
  std::vector<HWND> radio;
  for (int i = 0; i < 6; ++i)
    radio.push_back(CreateWindowExW(0, u"Button", u"r", WS_CHILD | BS_AUTORADIOBUTTON | styles[i], 0, i * 10, 40, 10,
                                    group, reinterpret_cast<HMENU>(static_cast<INT_PTR>(90 + i)), nullptr, nullptr));
  struct Case {
    int from;
    BOOL back;
    int to;
  };
  // Indices count from 0, so 2 is the hidden and 3 the disabled button. Forward from 1 passes both
  // and wraps to 0; back from 0 passes them the other way and lands on 1.
  for (const Case& c : {Case{0, FALSE, 1}, Case{1, FALSE, 0}, Case{0, TRUE, 1}, Case{4, FALSE, 5}, Case{5, FALSE, 4},
                        Case{5, TRUE, 4}}) {
    EXPECT_EQ(GetNextDlgGroupItem(outer, radio[c.from], c.back), radio[c.to]) << c.from << " " << c.back;
    EXPECT_EQ(GetNextDlgGroupItem(group, radio[c.from], c.back), radio[c.to]) << c.from << " " << c.back;
  }
  // No control: from the last one, so the first of the last run.
  EXPECT_EQ(GetNextDlgGroupItem(group, nullptr, FALSE), radio[4]);
  // Only 0 and 4 are tab stops: from 1 the next is 4, and from 4 the search passes 5 and leaves
  // the group for 61.
  EXPECT_EQ(GetNextDlgTabItem(outer, radio[1], FALSE), radio[4]);
  EXPECT_EQ(GetNextDlgTabItem(outer, radio[4], FALSE), GetDlgItem(outer, 61));
  EXPECT_EQ(GetNextDlgTabItem(outer, group, FALSE), GetDlgItem(outer, 61));
  EXPECT_EQ(GetNextDlgTabItem(outer, group, TRUE), GetDlgItem(outer, 60));

  // The arrows walk the run of the radio button with the focus.
  SetFocus(radio[1]);
  Press(outer, {VK_DOWN});
  EXPECT_EQ(GetFocus(), radio[0]);
  g_messages.clear();
  SetFocus(group);
  // The whole log is compared, so a second WM_SETFOCUS or a click notification on the way would
  // fail here.
  EXPECT_EQ(g_messages, (std::vector<std::pair<UINT, WPARAM>>{{WM_SETFOCUS, 0}}));
  EXPECT_EQ(GetFocus(), radio[4]);
  DestroyWindow(outer);
}

LRESULT WantsEverything(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) {
    // The dialog manager passes the message it is asking about; lParam is null when the question
    // is about no message in particular. Only Enter going down is claimed, so other keys keep
    // their dialog meaning.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    return msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN ? DLGC_WANTALLKEYS : 0;
  }
  if (message == WM_KEYDOWN) g_messages.emplace_back(WM_KEYDOWN, wParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Dialogs, EnterGoesToAControlThatAsksForIt) {
  ASSERT_NE(RegisterTestClass(u"Greedy", &WantsEverything), 0);
  const HWND dialog = Modeless(100);
  const HWND greedy = CreateWindowExW(0, u"Greedy", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 5, 5, dialog,
                                      reinterpret_cast<HMENU>(50), nullptr, nullptr);
  SetFocus(greedy);
  Press(dialog, {VK_RETURN});
  // The default button was not clicked: Enter arrived as a plain WM_KEYDOWN instead.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(g_messages.back(), (std::pair<UINT, WPARAM>{WM_KEYDOWN, VK_RETURN}));
  DestroyWindow(dialog);
}

TEST_F(Dialogs, ModalDialogsShowAtFirstIdleWithTheOwnerDisabled) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.lpszClassName = u"Owner";
  RegisterClassW(&wc);
  const HWND owner = CreateWindowExW(0, u"Owner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // Lets the IDCANCEL command that Esc causes end the modal run below; without it the loop would
  // go on.
  g_endOnCommand = true;
  // EndDialog inside WM_INITDIALOG: the dialog is never shown.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), owner, &RecordingProc, 7), 77);
  EXPECT_EQ(g_messages, (std::vector<std::pair<UINT, WPARAM>>{{WM_INITDIALOG, 7}}));
  EXPECT_TRUE(IsWindowEnabled(owner));

  // Shown at the first idle; Esc, posted then, ends it.
  g_messages.clear();
  struct Probe {
    static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_SHOWWINDOW && wParam != 0) {
        // WM_ENABLE serves as a mark in the log for the owner's state. It is added before
        // RecordingProc notes WM_SHOWWINDOW, hence its place in the expected list.
        g_messages.emplace_back(WM_ENABLE, IsWindowEnabled(GetWindow(dialog, GW_OWNER)));
        // Posted, not sent, so that the modal loop fetches it after the dialog is shown and passes
        // it through IsDialogMessageW.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
      }
      return RecordingProc(dialog, message, wParam, lParam);
    }
  };
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), owner, &Probe::Proc, 0), IDCANCEL);
  EXPECT_EQ(g_messages, (std::vector<std::pair<UINT, WPARAM>>{{WM_INITDIALOG, 0},
                                                              {WM_ENABLE, FALSE},
                                                              {WM_SHOWWINDOW, TRUE},
                                                              {WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
                                                              {WM_SHOWWINDOW, FALSE}}));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);

  // WM_QUIT ends the loop with -1 and stays for the caller's loop.
  PostQuitMessage(3);
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), owner, &RecordingProc, 0), -1);
  MSG msg{};
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

}  // namespace
