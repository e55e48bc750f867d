/*
 * Drives a trackbar in a modeless dialog by messages, keys and the mouse, and checks its position
 * and what it tells its parent. The dialog procedure turns scroll and notify messages into reports
 * in a vector owned by the fixture and reached through a global pointer. The fixture's setup only
 * connects that vector; each test calls Open itself, which registers the control classes and then
 * makes the dialog. This lets one test watch the dialog fail before the registration.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/dialogs/tests/DialogDriver.h"
#include "win/commctrl.h"
#include "win/errors.h"

namespace {

struct Report {
  UINT message;  // WM_HSCROLL, or WM_NOTIFY with the code in `code`
  UINT code;
  int position;  // HIWORD of wParam for WM_HSCROLL
  // Comparing all fields lets a test match a whole vector, and so the order and number of the
  // reports too.
  bool operator==(const Report&) const = default;
};
std::vector<Report>* g_reports = nullptr;

INT_PTR SliderProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_HSCROLL) g_reports->push_back({WM_HSCROLL, LOWORD(wParam), HIWORD(wParam)});
  // For WM_NOTIFY the position field holds wParam, the sender's id, so the slider's reports carry
  // 400 there.
  if (message == WM_NOTIFY) g_reports->push_back({WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, static_cast<int>(wParam)});
  return FALSE;
}

class Trackbars : public dialogtest::DialogFixture<> {
 protected:
  void SetUp() override { g_reports = &reports; }
  void TearDown() override {
    DialogFixture::TearDown();
    g_reports = nullptr;
  }
  void Open() {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), 0xFF};
    // Must come before the dialog is made, because template 130 names a class that this call
    // registers.
    ASSERT_TRUE(InitCommonControlsEx(&init));
    dialog = dialogtest::ShowModeless(130, &SliderProc);
    ASSERT_NE(dialog, nullptr);
    slider = Item(400);
  }
  LRESULT Pos() const { return SendMessageW(slider, TBM_GETPOS, 0, 0); }

  std::vector<Report> reports;
  HWND slider = nullptr;
};

TEST_F(Trackbars, TemplatesNamingThemFailUntilTheClassesAreRegistered) {
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(130), nullptr, &SliderProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  INITCOMMONCONTROLSEX wrong{sizeof(INITCOMMONCONTROLSEX) + 1, 0xFF};
  EXPECT_FALSE(InitCommonControlsEx(&wrong));
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
  // A valid call for another class succeeds but does not register the trackbar, so the dialog
  // still cannot be made.
  INITCOMMONCONTROLSEX other{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&other));
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(130), nullptr, &SliderProc, 0), nullptr);
  Open();
  INITCOMMONCONTROLSEX again{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  EXPECT_TRUE(InitCommonControlsEx(&again));
}

TEST_F(Trackbars, RangeAndPositionAreKeptInsideEachOther) {
  Open();
  EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 100);
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(10, 55));
  // Positions outside 10 to 55 move to the nearer end: 5 and -3 become 10, 56 becomes 55.
  const struct {
    LPARAM set;
    LRESULT kept;
  } cases[] = {{30, 30}, {5, 10}, {56, 55}, {-3, 10}};
  for (const auto& c : cases) {
    SendMessageW(slider, TBM_SETPOS, TRUE, c.set);
    EXPECT_EQ(Pos(), c.kept) << c.set;
  }
  SendMessageW(slider, TBM_SETPOS, TRUE, 50);
  // Lowering the maximum below the position pulls the position along, from 50 to 40, and leaves
  // the minimum at 10.
  SendMessageW(slider, TBM_SETRANGEMAX, TRUE, 40);
  EXPECT_EQ(Pos(), 40);
  EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 10);
  EXPECT_TRUE(reports.empty());  // the program's own changes are not reported
}

TEST_F(Trackbars, KeysMoveTheThumbAndTellTheParent) {
  Open();
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 55));
  SendMessageW(slider, TBM_SETPOS, TRUE, 20);
  SendMessageW(slider, TBM_SETPAGESIZE, 0, 10);
  SetFocus(slider);
  // Each row goes on from the position the last one left: a page of 10 takes 19 to 29 and back.
  // VK_DOWN at 55 cannot move the thumb, yet it is still reported.
  const struct {
    int key;
    WORD code;
    LRESULT position;
  } cases[] = {{VK_RIGHT, TB_LINEDOWN, 21}, {VK_LEFT, TB_LINEUP, 20},  {VK_UP, TB_LINEUP, 19},
               {VK_NEXT, TB_PAGEDOWN, 29},  {VK_PRIOR, TB_PAGEUP, 19}, {VK_END, TB_BOTTOM, 55},
               {VK_DOWN, TB_LINEDOWN, 55},  {VK_HOME, TB_TOP, 0}};
  for (const auto& c : cases) {
    reports.clear();
    Press({c.key});
    EXPECT_EQ(Pos(), c.position) << c.key;
    // Key reports carry 0 as their position, so a parent has to ask for it with TBM_GETPOS.
    EXPECT_EQ(reports, (std::vector<Report>{{WM_HSCROLL, c.code, 0}, {WM_HSCROLL, TB_ENDTRACK, 0}})) << c.key;
  }
}

TEST_F(Trackbars, DraggingTracksThePositionAndReleasingTellsOfTheCapture) {
  Open();
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageW(slider, TBM_SETPOS, TRUE, 0);
  Settle();
  RECT r{};
  GetWindowRect(slider, &r);
  RECT client{};
  GetClientRect(slider, &client);
  const int from = 7;  // the thumb's centre at the minimum: half a thumb and the margin
  // The mirror image of the start: the last client pixel is right - 1, and 7 less is right - 8.
  const int to = client.right - 8;
  const int middle = (r.top + r.bottom) / 2;
  // Each step is taken before the next: the capture decides where the next one goes.
  input().MoveTo(POINT{r.left + from, middle});
  input().ButtonDown(VK_LBUTTON);
  Settle();
  // Halfway along the thumb's travel, hence the tracked position of 50 in a range of 0 to 100.
  input().MoveTo(POINT{r.left + (from + to) / 2, middle});
  Settle();
  // This is 12 pixels beyond the client width, so the slider gets the move only through the
  // capture.
  input().MoveTo(POINT{r.left + to + 20, middle});  // past the end: the maximum
  Settle();
  input().ButtonUp(VK_LBUTTON);
  Settle();
  EXPECT_EQ(Pos(), 100);
  EXPECT_EQ(reports, (std::vector<Report>{{WM_HSCROLL, TB_THUMBTRACK, 50},
                                          {WM_HSCROLL, TB_THUMBTRACK, 100},
                                          {WM_HSCROLL, TB_THUMBPOSITION, 100},
                                          {WM_HSCROLL, TB_ENDTRACK, 0},
                                          {WM_NOTIFY, NM_RELEASEDCAPTURE, 400}}));
  // A click beside the thumb moves a page towards it.
  reports.clear();
  // The thumb is at 100 and the click at the other end, so it pages down once. No page size was
  // set here: the step to 80 shows a default of 20, a fifth of the range.
  input().ClickAt(POINT{r.left + from, middle});
  Settle();
  EXPECT_EQ(Pos(), 80);
  // Only the first and last reports are fixed; what comes between them is left open.
  EXPECT_EQ(reports.front(), (Report{WM_HSCROLL, TB_PAGEUP, 0}));
  EXPECT_EQ(reports.back(), (Report{WM_NOTIFY, NM_RELEASEDCAPTURE, 400}));
}

}  // namespace
