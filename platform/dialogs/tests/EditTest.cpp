/*
 * Drives plain and rich edit controls in a modeless dialog, by simulated input and by messages,
 * and checks the text, selection, limits, notifications and colours that come out. The dialog
 * procedure appends what the controls send their parent to a log behind a global pointer, which
 * the fixture aims at its own member before the dialog is made. Tests act on a control, then read
 * its state back or look through the log. Tests that count notifications depend on what was logged
 * earlier, so some clear the log midway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/Edit.h"
#include "platform/dialogs/tests/DialogDriver.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "win/gdi.h"
#include "win/richedit.h"

namespace {

struct Seen {
  std::vector<std::pair<int, int>> notes;  // id, code
  std::vector<std::pair<int, UINT>> colours;  // id, WM_CTLCOLOR* message
};
Seen* g_seen = nullptr;

INT_PTR EditsProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  // The low word of wParam is the control's id, the high word its notification code. Focus codes
  // are dropped, so moving between controls does not fill the log.
  if (message == WM_COMMAND && HIWORD(wParam) != EN_SETFOCUS && HIWORD(wParam) != EN_KILLFOCUS)
    g_seen->notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC)
    g_seen->colours.emplace_back(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), message);
  // FALSE leaves the message to the default handling, so the colour requests are watched here but
  // not answered with a brush.
  return FALSE;
}

class Edits : public dialogtest::DialogFixture<> {
 protected:
  void SetUp() override {
    // Set before the dialog is made, since EditsProc writes through the pointer as soon as a
    // control notifies.
    g_seen = &seen;
    platform::RegisterRichEditClasses();
    dialog = dialogtest::ShowModeless(120, &EditsProc);
    ASSERT_NE(dialog, nullptr);
    // Only the notes are dropped; colour requests made while the dialog opened stay and still
    // count.
    seen.notes.clear();
  }
  void TearDown() override {
    // The base teardown runs while the pointer is still set, as a notification arriving after it
    // is null would be written through null.
    DialogFixture::TearDown();
    g_seen = nullptr;
  }
  void Type(std::u16string_view text) {
    input().Type(text);
    Settle();
  }
  std::u16string Text(int id) const {
    // One unit more than the length, for the terminator GetWindowTextW writes; the count it
    // returns then cuts the terminator off. Eleven characters need a buffer of 12 and end as a
    // string of 11.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(Item(id))) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Item(id), text.data(), static_cast<int>(text.size()))));
    return text;
  }
  std::pair<DWORD, DWORD> Selection(int id) const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  int Count(int id, int code) const {
    return static_cast<int>(std::count(seen.notes.begin(), seen.notes.end(), std::pair<int, int>{id, code}));
  }

  Seen seen;
};

using Sel = std::pair<DWORD, DWORD>;

TEST_F(Edits, TypingEditingKeysAndShiftSelection) {
  EXPECT_EQ(GetFocus(), Item(300));
  Type(u"Hello world");
  EXPECT_EQ(Text(300), u"Hello world");
  EXPECT_EQ(Count(300, EN_CHANGE), 11);
  struct Step {
    std::initializer_list<int> keys;
    Sel selection;
  };
  // Each step starts from the selection the one before it left, so the order matters. Shift+Home
  // leaves the anchor at 11 and the caret at 0; the last step moves that caret one word on to 6,
  // giving 6 to 11.
  const Step steps[] = {
      {{VK_HOME}, {0, 0}},
      {{VK_SHIFT, VK_RIGHT}, {0, 1}},
      {{VK_SHIFT, VK_END}, {0, 11}},
      {{VK_LEFT}, {0, 0}},  // an arrow without Shift drops the selection at its edge
      {{VK_CONTROL, VK_RIGHT}, {6, 6}},
      {{VK_SHIFT, VK_CONTROL, VK_RIGHT}, {6, 11}},
      {{VK_RIGHT}, {11, 11}},
      {{VK_SHIFT, VK_HOME}, {0, 11}},
      {{VK_SHIFT, VK_CONTROL, VK_RIGHT}, {6, 11}},  // the caret moved, the anchor stayed at the end
  };
  for (const Step& step : steps) {
    Press(step.keys);
    EXPECT_EQ(Selection(300), step.selection);
  }
  Type(u"Bye ");  // in place of the selection
  EXPECT_EQ(Text(300), u"Hello Bye ");
  // Home and Delete remove the H, End and Back the trailing space, so ten characters become the
  // eight selected at the end of the test.
  Press({VK_HOME});
  Press({VK_DELETE});
  Press({VK_END});
  Press({VK_BACK});
  EXPECT_EQ(Text(300), u"ello Bye");
  // Tab into an edit selects its whole text.
  Press({VK_TAB});
  Press({VK_SHIFT, VK_TAB});
  EXPECT_EQ(GetFocus(), Item(300));
  EXPECT_EQ(Selection(300), (Sel{0, 8}));
}

TEST_F(Edits, SelectionMessagesLimitAndNotifications) {
  const HWND edit = Item(300);
  SetWindowTextW(edit, u"0123456789");
  EXPECT_EQ(Count(300, EN_CHANGE), 1);
  // Reversed ends are put in order, an end of -1 or past the text becomes its length, and a start
  // of -1 drops the selection at its end. The last row gives 10 because the row before it selected
  // 4 to 10.
  const struct {
    int start;
    int end;
    Sel selection;
  } cases[] = {{2, 5, {2, 5}}, {5, 2, {2, 5}}, {0, -1, {0, 10}}, {4, 99, {4, 10}}, {-1, 0, {10, 10}}};
  for (const auto& c : cases) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    EXPECT_EQ(Selection(300), c.selection) << c.start << "," << c.end;
  }
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELRESULT(10, 10));
  SendMessageW(edit, EM_SETSEL, 2, 5);
  // Replacing "234" with "ab" leaves nine characters and puts the caret behind the new text, at 2
  // + 2 = 4.
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"ab"));
  EXPECT_EQ(Text(300), u"01ab56789");
  EXPECT_EQ(Selection(300), (Sel{4, 4}));

  // The limit refuses what does not fit, telling with EN_MAXTEXT; WM_SETTEXT is not limited.
  SendMessageW(edit, EM_LIMITTEXT, 10, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 10);
  seen.notes.clear();
  SetFocus(edit);
  // The caret stands at the end of nine characters with a limit of ten: x fits and gives the one
  // EN_CHANGE, while y and z are refused with an EN_MAXTEXT each.
  SendMessageW(edit, EM_SETSEL, 9, 9);
  Type(u"xyz");
  EXPECT_EQ(Text(300), u"01ab56789x");
  EXPECT_EQ(Count(300, EN_MAXTEXT), 2);
  EXPECT_EQ(Count(300, EN_CHANGE), 1);
  SetWindowTextW(edit, u"a much longer text than ten");
  EXPECT_EQ(Text(300), u"a much longer text than ten");
  // Zero does not forbid text but asks for the largest limit.
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(Edits, WithoutAutoScrollTheTextStaysInsideTheBox) {
  SetFocus(Item(301));
  SetFocus(Item(300));
  const std::u16string many(60, u'W');
  Type(many);
  EXPECT_EQ(Text(300), many);  // it scrolls
  SetFocus(Item(301));
  Type(many);
  const std::u16string kept = Text(301);
  // How many letters fit depends on the font, so no number is fixed: some are kept, not all 60,
  // and their width in the control's own font must not exceed the client area.
  EXPECT_LT(kept.size(), many.size());
  EXPECT_FALSE(kept.empty());
  const HDC dc = GetDC(Item(301));
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Item(301), WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, kept.c_str(), static_cast<int>(kept.size()), &size);
  ReleaseDC(Item(301), dc);
  RECT client{};
  GetClientRect(Item(301), &client);
  EXPECT_LE(size.cx, client.right);
  EXPECT_GE(Count(301, EN_MAXTEXT), 1);
}

TEST_F(Edits, ReadOnlyEditsTakeNoTypingAndAskForStaticColours) {
  SetFocus(Item(302));
  Type(u"abc");
  Press({VK_DELETE});
  EXPECT_EQ(Text(302), u"");
  EXPECT_NE(std::find(seen.colours.begin(), seen.colours.end(), std::pair<int, UINT>{302, WM_CTLCOLORSTATIC}),
            seen.colours.end());
  EXPECT_NE(std::find(seen.colours.begin(), seen.colours.end(), std::pair<int, UINT>{300, WM_CTLCOLOREDIT}),
            seen.colours.end());
  // The focus is still on this control, so the same typing now succeeds with nothing changed but
  // the flag.
  SendMessageW(Item(302), EM_SETREADONLY, FALSE, 0);
  Type(u"abc");
  EXPECT_EQ(Text(302), u"abc");
}

TEST_F(Edits, TextsComeBackAsTheExactUtf16TheyWereGiven) {
  // Cyrillic, CJK, a character beyond the BMP (a surrogate pair) and a lone surrogate.
  const std::u16string text = u"Привет 日本 \U0001F600 x\xD800y";
  for (int id : {300, 303}) {
    SetWindowTextW(Item(id), text.c_str());
    EXPECT_EQ(Text(id), text) << id;
  }
  // Typed, through VK_PACKET; the arrows step over the pair as one character.
  SetFocus(Item(303));
  SendMessageW(Item(303), EM_SETSEL, 0, -1);
  Type(u"日本\U0001F600");
  EXPECT_EQ(Text(303), u"日本\U0001F600");
  // The text is four UTF-16 units, two ideographs and a surrogate pair. One step left from 4 must
  // land on 2, not 3, which would split the pair.
  Press({VK_SHIFT, VK_LEFT});
  CHARRANGE range{};
  SendMessageW(Item(303), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.cpMin, 2);
  EXPECT_EQ(range.cpMax, 4);
}

TEST_F(Edits, RichEditsTellOfChangesOnlyWhenAskedAndHaveTheirOwnLimit) {
  const HWND rich = Item(303);
  SetWindowTextW(rich, u"one");
  EXPECT_EQ(Count(303, EN_CHANGE), 0);
  // The call returns the previous mask, which shows that the control began with no events asked
  // for.
  EXPECT_EQ(SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_CHANGE), static_cast<LRESULT>(ENM_NONE));
  SetWindowTextW(rich, u"two");
  EXPECT_EQ(Count(303, EN_CHANGE), 1);
  EXPECT_EQ(SendMessageW(rich, EM_GETLIMITTEXT, 0, 0), 32767);
  // EM_EXLIMITTEXT takes the limit in lParam, where EM_LIMITTEXT takes it in wParam. With "two" in
  // place a limit of 4 leaves room for the a but not the b.
  SendMessageW(rich, EM_EXLIMITTEXT, 0, 4);
  SetFocus(rich);
  SendMessageW(rich, EM_SETSEL, 3, 3);
  Type(u"ab");
  EXPECT_EQ(Text(303), u"twoa");

}

TEST_F(Edits, TheSelectionAndCaretShowOnlyWithTheFocus) {
  const HWND edit = Item(300);
  SetWindowTextW(edit, u"WWWW");
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, 2);
  Settle();
  auto pixel = [&](int x, int y) { return dialogtest::PixelOf(dialog, edit, POINT{x, y}); };
  // The point has to fall on background within the first two letters, not on a stroke, because it
  // is compared with plain system colours.
  EXPECT_EQ(pixel(3, 2), GetSysColor(COLOR_HIGHLIGHT));
  SetFocus(Item(301));
  Settle();
  EXPECT_EQ(pixel(3, 2), GetSysColor(COLOR_WINDOW));
}

}  // namespace
