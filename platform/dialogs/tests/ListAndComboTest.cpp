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

}  // namespace
