#include <gtest/gtest.h>

#include <string>

#include "afx/CWnd.h"
#include "platform/machine/TestMachine.h"
#include "registration/kit/TextDisplayer.h"
#include "win/user.h"

namespace {

constexpr int kLogItem = 77;

// A window holding a multi-line log edit, and a second edit standing alone.
class TextDisplayers : public ::testing::Test {
 protected:
  TextDisplayers() {
    holder_.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
    log_.CreateEx(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL,
                  RECT{5, 5, 295, 195}, &holder_, kLogItem);
    alone_.CreateEx(0, u"EDIT", u"", WS_POPUP | ES_AUTOHSCROLL, RECT{0, 0, 100, 20}, nullptr, 0);
  }
  ~TextDisplayers() override {
    log_.DestroyWindow();
    holder_.DestroyWindow();
    alone_.DestroyWindow();
  }

  static std::u16string TextOf(const CWnd& window) {
    WCHAR text[256] = {};
    GetWindowTextW(window.m_hWnd, text, 256);
    return text;
  }
  static std::pair<DWORD, DWORD> Selection(const CWnd& window) {
    DWORD start = 0, end = 0;
    ::SendMessageW(window.m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  platform::TestMachine machine_;
  CWnd holder_;
  CWnd log_;
  CWnd alone_;
};

TEST_F(TextDisplayers, LinesAreAppendedAtTheEndOfTheDialogItem) {
  TextDisplayer displayer;
  displayer.SetTarget(&holder_, kLogItem);
  displayer.SetWindow(&alone_);  // the dialog's item wins
  displayer.Print(u"Dialling", true);
  displayer.WriteNumber(-7);
  displayer.WriteChar(u'!');
  // The caret is put back at the end between writes, wherever the user left it.
  ::SendMessageW(log_.m_hWnd, EM_SETSEL, 0, 0);
  displayer.Print(u"Done", false);
  EXPECT_EQ(TextOf(log_), u"Dialling\r\n-7\r\n!Done");
  EXPECT_EQ(Selection(log_), std::make_pair(DWORD{19}, DWORD{19}));
  EXPECT_EQ(TextOf(alone_), u"");

  displayer.Clear();
  EXPECT_EQ(TextOf(log_), u"");
}

TEST_F(TextDisplayers, TheWindowServesWithoutADialogItemAndDisabledMeansNothingAtAll) {
  TextDisplayer displayer;
  displayer.SetWindow(&alone_);
  EXPECT_EQ(displayer.GetWindow(), &alone_);
  displayer.Print(u"one", false);
  EXPECT_EQ(TextOf(alone_), u"one");

  displayer.SetEnabled(false);
  displayer.WriteChar(u'x');  // unlike other channels, not even single characters
  displayer.Clear();
  EXPECT_EQ(TextOf(alone_), u"one");
  displayer.SetEnabled(true);

  // A dialog without that item is no target, and neither is a window that is gone.
  displayer.SetTarget(&holder_, 99);
  displayer.Print(u"lost", false);
  displayer.SetTarget(nullptr, 0);
  alone_.DestroyWindow();
  displayer.Print(u"lost", false);
  EXPECT_EQ(TextOf(log_), u"");

  // The process-wide log: never given a target, so its writes are dropped.
  TextDisplayer log;
  log.Print(u"dropped", true);
  log.Clear();
}

}  // namespace
