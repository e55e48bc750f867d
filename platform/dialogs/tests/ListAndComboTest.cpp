#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/tests/DialogDriver.h"

namespace {

std::vector<std::pair<int, int>>* g_notes = nullptr;

INT_PTR ListsProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) != IDOK) g_notes->emplace_back(LOWORD(wParam), HIWORD(wParam));
  return FALSE;
}

class Lists : public dialogtest::DialogFixture<> {
 protected:
  void SetUp() override {
    g_notes = &notes;
    dialog = dialogtest::ShowModeless(140, &ListsProc);
    ASSERT_NE(dialog, nullptr);
    list = Item(500);
    combo = Item(501);
    for (LPCWSTR name : {u"Music", u"photos", u"Audio", u"movies"}) {
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    Settle();
    notes.clear();
  }
  void TearDown() override {
    DialogFixture::TearDown();
    g_notes = nullptr;
  }
  std::u16string TextOf(HWND hwnd, UINT getText, UINT getLength, int index) const {
    std::u16string text(static_cast<std::size_t>(SendMessageW(hwnd, getLength, static_cast<WPARAM>(index), 0)), u'\0');
    SendMessageW(hwnd, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text;
  }

  // A line of the control's font, as its rows are.
  static int ControlHeight(HWND hwnd) {
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmHeight;
  }

  std::vector<std::pair<int, int>> notes;
  HWND list = nullptr;
  HWND combo = nullptr;
};

using Note = std::pair<int, int>;

TEST_F(Lists, StringsAreSortedWithoutRegardToCaseAndFound) {
  const std::vector<std::u16string> sorted{u"Audio", u"movies", u"Music", u"photos"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TextOf(list, LB_GETTEXT, LB_GETTEXTLEN, i), sorted[static_cast<std::size_t>(i)]);
    EXPECT_EQ(TextOf(combo, CB_GETLBTEXT, CB_GETLBTEXTLEN, i), sorted[static_cast<std::size_t>(i)]);
  }
  const struct {
    UINT message;
    int start;
    LPCWSTR text;
    LRESULT found;
  } cases[] = {{LB_FINDSTRING, -1, u"m", 1},         {LB_FINDSTRING, 1, u"M", 2},       {LB_FINDSTRING, 2, u"m", 1},
               {LB_FINDSTRINGEXACT, -1, u"MUSIC", 2}, {LB_FINDSTRINGEXACT, -1, u"Mus", LB_ERR},
               {LB_FINDSTRING, -1, u"video", LB_ERR}};
  for (const auto& c : cases)
    EXPECT_EQ(SendMessageW(list, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found)
        << c.message << " " << c.start;
  EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"pho")), 3);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
  SendMessageW(list, LB_SETITEMDATA, 1, 77);
  SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Zeta"));  // at its index, unsorted
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 77);
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);  // the selection stays on its item
  EXPECT_TRUE(notes.empty());  // the program's own changes are not reported
}

TEST_F(Lists, KeysAndClicksChooseAndTellTheParent) {
  SetFocus(list);
  Press({VK_DOWN});
  Press({VK_DOWN});
  Press({VK_END});
  Press({VK_HOME});
  Press({'P'});
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  input().ClickClient(list, POINT{5, 2});  // the first row
  Settle();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  input().ClickClient(list, POINT{5, 2});  // again: a double click
  Settle();
  EXPECT_EQ(notes, (std::vector<Note>{{500, LBN_SELCHANGE}, {500, LBN_SELCHANGE}, {500, LBN_SELCHANGE},
                                      {500, LBN_SELCHANGE}, {500, LBN_SELCHANGE}, {500, LBN_SELCHANGE},
                                      {500, LBN_DBLCLK}}));

  notes.clear();
  SetFocus(combo);
  Press({VK_DOWN});
  Press({VK_DOWN});
  Press({VK_UP});
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  Press({VK_F4});
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  SetFocus(list);  // losing the focus closes it
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(notes, (std::vector<Note>{{501, CBN_SELCHANGE}, {501, CBN_SELCHANGE}, {501, CBN_SELCHANGE},
                                      {501, CBN_DROPDOWN}, {501, CBN_CLOSEUP}}));
}

// The dropped list: a popup below the face, one font line a row, as many whole rows as the
// height the combo box was made with leaves below its face, where keys move a highlight that
// Enter or a click chooses; Esc and a click outside close it as it was.
TEST_F(Lists, TheDroppedListChoosesByKeysAndClicksAndClosesUnchanged) {
  const int row = ControlHeight(combo);
  auto dropped = [] { return FindWindowW(u"ComboLBox", nullptr); };
  input().Click(combo);
  Settle();
  const HWND popup = dropped();
  ASSERT_NE(popup, nullptr);
  RECT face{};
  RECT place{};
  GetWindowRect(combo, &face);
  GetWindowRect(popup, &place);
  const int border = GetSystemMetrics(SM_CYBORDER);
  EXPECT_EQ(place.top, face.bottom);
  EXPECT_EQ(place.right - place.left, face.right - face.left);
  RECT made{0, 0, 0, 60};  // the template's height
  MapDialogRect(dialog, &made);
  const int rows = (made.bottom - (face.bottom - face.top) - 2 * border) / row;
  EXPECT_GT(rows, 4);
  EXPECT_EQ(place.bottom - place.top, rows * row + 2 * border);
  Press({VK_DOWN});
  Press({VK_DOWN});
  UpdateWindow(popup);
  const platform::Surface screen = platform::Screenshot::Screen();
  auto at = [&](int index) {
    const platform::Bgra c = screen.At(place.right - border - 2, place.top + border + index * row + row / 2);
    return RGB(c.r, c.g, c.b);
  };
  EXPECT_EQ(at(0), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(at(1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);  // only highlighted so far
  Press({VK_RETURN});
  EXPECT_EQ(dropped(), nullptr);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);

  Press({VK_MENU, VK_DOWN});
  ASSERT_NE(dropped(), nullptr);
  Press({VK_DOWN});
  Press({VK_ESCAPE});  // the list's, not the dialog's cancel
  EXPECT_EQ(dropped(), nullptr);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);

  input().Click(combo);  // quickly after the first: a double click, which drops the list too
  Settle();
  input().ClickClient(dropped(), POINT{5, 3 * row + row / 2});
  Settle();
  EXPECT_EQ(dropped(), nullptr);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);

  input().Click(combo);
  Settle();
  input().Click(list);  // outside: the list closes, and the click goes no further
  Settle();
  EXPECT_EQ(dropped(), nullptr);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(notes, (std::vector<Note>{{501, CBN_DROPDOWN}, {501, CBN_SELCHANGE}, {501, CBN_CLOSEUP},
                                      {501, CBN_DROPDOWN}, {501, CBN_CLOSEUP},
                                      {501, CBN_DROPDOWN}, {501, CBN_SELCHANGE}, {501, CBN_CLOSEUP},
                                      {501, CBN_DROPDOWN}, {501, CBN_CLOSEUP}}));
}

// Colours the dropped list of the combo box it subclasses, as a program's combo box would.
WNDPROC g_comboProc = nullptr;
LRESULT RedListCombo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORLISTBOX) {
    static const HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    return reinterpret_cast<LRESULT>(red);
  }
  return CallWindowProcW(g_comboProc, hwnd, message, wParam, lParam);
}

// A drop-down combo box shows its choice in an edit field, whose text the program sets or the
// user types (then no item is selected); the keys of the field drop, move and close the list,
// which is at least CB_SETDROPPEDWIDTH wide and coloured by the combo box.
TEST_F(Lists, ADropDownComboBoxKeepsItsTextInAnEditField) {
  const HWND box = Item(502);
  for (LPCWSTR name : {u"Music", u"photos", u"Audio", u"movies"})
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  const HWND edit = GetDlgItem(box, 1001);
  ASSERT_NE(edit, nullptr);
  auto text = [](HWND hwnd) {
    WCHAR buffer[64] = {};
    GetWindowTextW(hwnd, buffer, 64);
    return std::u16string(buffer);
  };
  EXPECT_EQ(SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"AUDIO")), 2);
  EXPECT_EQ(SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Aud")), CB_ERR);
  SendMessageW(box, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(text(box), u"Audio");
  EXPECT_EQ(text(edit), u"Audio");
  EXPECT_EQ(SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(text(box), u"");
  SendMessageW(box, CB_SETCURSEL, 1, 0);
  SetWindowTextW(box, u"Jazz");
  EXPECT_EQ(text(box), u"Jazz");
  EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(box, CB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"audio")), 1);
  EXPECT_TRUE(notes.empty());

  // The keyboard: the box hands the focus to its field, whose F4 drops the list.
  SetFocus(box);
  EXPECT_EQ(GetFocus(), edit);
  g_comboProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RedListCombo)));
  EXPECT_EQ(SendMessageW(box, CB_SETDROPPEDWIDTH, 300, 0), 300);
  Press({VK_F4});
  const HWND dropped = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(dropped, nullptr);
  RECT place{};
  GetWindowRect(dropped, &place);
  EXPECT_EQ(place.right - place.left, 300);
  EXPECT_EQ(SendMessageW(box, CB_GETDROPPEDWIDTH, 0, 0), 300);
  UpdateWindow(dropped);
  const platform::Bgra inside = platform::Screenshot::Screen().At(place.right - 4, place.bottom - 4);
  EXPECT_EQ(RGB(inside.r, inside.g, inside.b), RGB(200, 0, 0));
  Press({VK_DOWN});
  Press({VK_RETURN});  // the list's, not the dialog's default button
  EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr);
  EXPECT_EQ(text(edit), u"photos");
  Press({VK_MENU, VK_DOWN});
  ASSERT_NE(FindWindowW(u"ComboLBox", nullptr), nullptr);
  Press({VK_DOWN});
  Press({VK_ESCAPE});
  EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr);
  EXPECT_EQ(text(edit), u"photos");
  EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0);

  // Typing leaves no item selected.
  Press({'X'});
  EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_NE(text(box).find(u'x'), std::u16string::npos) << "typed into the field";
  SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_comboProc));
  EXPECT_EQ(notes, (std::vector<Note>{{502, CBN_DROPDOWN}, {502, CBN_SELCHANGE}, {502, CBN_CLOSEUP},
                                      {502, CBN_DROPDOWN}, {502, CBN_CLOSEUP}}));
}

}  // namespace
