/*
 * Checks message boxes by the answers they return and by the record the machine keeps of boxes and
 * beeps. Tests queue answers beforehand; once the queue is empty a box ends with its default
 * button, so nobody has to click. Each test that shows a box makes its own TestMachine and so
 * starts with an empty record and queue. The later tests create real windows whose procedures log
 * enabled states in a shared global, cleared before each part that is checked.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/user/MessageBoxes.h"
#include "win/errors.h"
#include "win/user.h"

namespace {

using platform::MessageBoxes;
using platform::TestMachine;

TEST(MessageBox, RecordsEachBoxWithOwnerTextCaptionAndType) {
  TestMachine m;
  // No window stands behind this handle; the test needs only a value to find again in the record.
  HWND owner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));
  EXPECT_EQ(MessageBoxW(owner, u"Saved.", u"Note", MB_OK | MB_ICONINFORMATION), IDOK);
  // A null text is recorded as empty, a null caption as "Error".
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_YESNO), IDYES);

  auto shown = m->Get<MessageBoxes>().Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].text, u"Saved.");
  EXPECT_EQ(shown[0].caption, u"Note");
  EXPECT_EQ(shown[0].type, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(shown[1].owner, nullptr);
  EXPECT_EQ(shown[1].text, u"");
  EXPECT_EQ(shown[1].caption, u"Error");
}

TEST(MessageBox, ScriptedAnswersComeFirstThenTheDefaultButton) {
  TestMachine m;
  auto& boxes = m->Get<MessageBoxes>();
  boxes.QueueAnswer(IDNO);
  boxes.QueueAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"a", u"b", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"a", u"b", MB_YESNOCANCEL), IDCANCEL);
  // The queue is used up after two boxes, so this IDCANCEL comes from MB_DEFBUTTON3, the third
  // button of the set.
  EXPECT_EQ(MessageBoxW(nullptr, u"a", u"b", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  EXPECT_EQ(boxes.Shown().size(), 3u);
}

TEST(MessageBox, DefaultAnswerOfEveryButtonSet) {
  struct Case {
    UINT type;
    int answer;
  };
  // The type's button set and default-button bits together pick the answer. A default beyond the
  // last button falls back to the first, so MB_YESNO with MB_DEFBUTTON4 gives IDYES.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN},
      {MB_YESNO | MB_DEFBUTTON4, IDYES},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBoxes::DefaultAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(MessageBox, UnknownButtonSetFailsAndShowsNothing) {
  TestMachine m;
  // Cleared first, so that the error read below must come from this call.
  SetLastError(0);
  // 0x7 is one past MB_CANCELTRYCONTINUE, the last button set.
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", 0x7), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MSGBOX_STYLE);
  EXPECT_TRUE(m->Get<MessageBoxes>().Shown().empty());
}

TEST(MessageBox, BoxesFromSeveralThreadsAreAllRecorded) {
  TestMachine m;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) MessageBoxW(nullptr, u"t", u"c", MB_OK);
    });
  // Joined before the record is read, so the count of 4 * 50 = 200 is final, and before the
  // machine goes out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(m->Get<MessageBoxes>().Shown().size(), 200u);
}

TEST(MessageBox, BeepsAreRecordedByType) {
  TestMachine m;
  EXPECT_TRUE(MessageBeep(MB_ICONHAND));
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_EQ(m->Get<MessageBoxes>().Beeps(), (std::vector<UINT>{MB_ICONHAND, MB_OK}));
}

}  // namespace

namespace {

struct OwnerLog {
  // One entry for each logged message: the owner's state at WM_ENTERIDLE in one test, the wParam
  // of WM_ENABLE in the other.
  std::vector<BOOL> enabledAtIdle;
};
OwnerLog g_owner;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A modal box sends its owner WM_ENTERIDLE when it starts to wait for input, so this samples the
  // owner while the box is up.
  if (message == WM_ENTERIDLE) g_owner.enabledAtIdle.push_back(IsWindowEnabled(hwnd));
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(MessageBox, QueuedAnswersClickTheButtonsOfEachSetWithTheOwnerDisabled) {
  TestMachine m;
  WNDCLASSW wc{};
  wc.lpfnWndProc = &OwnerProc;
  wc.lpszClassName = u"BoxOwner";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND owner = CreateWindowExW(0, u"BoxOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
  auto& boxes = m->Get<MessageBoxes>();
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OKCANCEL, IDCANCEL},       {MB_ABORTRETRYIGNORE, IDRETRY}, {MB_YESNOCANCEL, IDNO},
      {MB_YESNO | MB_ICONQUESTION, IDYES}, {MB_RETRYCANCEL, IDCANCEL},     {MB_CANCELTRYCONTINUE, IDCONTINUE},
      {MB_OK, IDYES},  // no such button: the box still ends with it
  };
  g_owner.enabledAtIdle.clear();
  for (const Case& c : cases) {
    boxes.QueueAnswer(c.answer);
    EXPECT_EQ(MessageBoxW(owner, u"Question?", u"Title", c.type), c.answer) << std::hex << c.type;
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(FindWindowW(u"#32770", u"Title"), nullptr);
  }
  // Exactly one FALSE per box: the owner was disabled during all seven, and each box went idle
  // once.
  EXPECT_EQ(g_owner.enabledAtIdle, std::vector<BOOL>(std::size(cases), FALSE));
  // Each box beeps with its icon type.
  EXPECT_EQ(boxes.Beeps(), (std::vector<UINT>{0, 0, 0, MB_ICONQUESTION, 0, 0, 0}));
  DestroyWindow(owner);
}

TEST(MessageBox, TaskModalBoxesDisableTheThreadsWindows) {
  TestMachine m;
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_ENABLE) g_owner.enabledAtIdle.push_back(static_cast<BOOL>(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
  };
  wc.lpszClassName = u"TaskWindow";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, u"TaskWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  // Cleared after the window is created, so the log holds only what the boxes cause.
  g_owner.enabledAtIdle.clear();
  // There is no owner to disable, so MB_TASKMODAL disables the thread's own window and enables it
  // again afterwards: FALSE, then TRUE.
  EXPECT_EQ(MessageBoxW(nullptr, u"Stop", u"Task", MB_OK | MB_TASKMODAL), IDOK);
  EXPECT_EQ(g_owner.enabledAtIdle, (std::vector<BOOL>{FALSE, TRUE}));
  g_owner.enabledAtIdle.clear();
  // With neither an owner nor MB_TASKMODAL the window is left alone and gets no WM_ENABLE.
  EXPECT_EQ(MessageBoxW(nullptr, u"Go on", u"Application", MB_OK), IDOK);
  EXPECT_TRUE(g_owner.enabledAtIdle.empty());
  DestroyWindow(window);
}

}  // namespace
