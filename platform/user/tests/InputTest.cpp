/*
 * Feeds mouse and keyboard input into a simulated machine and checks which window messages come
 * out. Input given through `input()` or SendInput only queues up, and the recorder sees it once
 * Pump has run, so these tests inject, pump and then read the records. Calls such as SetFocus,
 * EnableWindow and ReleaseCapture deliver their messages before they return and are checked
 * without a pump. Both fixture windows write to one recorder, and `For` separates their records
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "platform/user/tests/RecordingWindow.h"
#include "win/errors.h"
#include "win/user.h"

namespace {

using platform::Input;
using platform::TestMachine;
using usertest::CreateRecording;
using usertest::Pump;
using usertest::Recorded;
using usertest::Recorder;

class InputTest : public ::testing::Test {
 protected:
  // The clock is manual, so no time passes between two clicks unless a test advances it. The child
  // is 50 by 30 with its client origin at screen (110, 110), which the coordinate checks below
  // rely on. Pump and Clear drop what creation and showing caused, so each test starts with an
  // empty record.
  InputTest() {
    machine_->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::Manual);
    top_ = CreateRecording(recorder_, WS_POPUP | WS_VISIBLE, nullptr, 0, u"", RECT{100, 100, 300, 300});
    child_ = CreateRecording(recorder_, WS_CHILD | WS_VISIBLE, top_, 1, u"", RECT{10, 10, 60, 40});
    Pump();
    recorder_.Clear();
  }
  Input& input() { return machine_->Get<Input>(); }
  // Filters by message first and by window second, and keeps the order of arrival, so indexes into
  // the result follow the sequence of events.
  std::vector<Recorded> For(HWND hwnd, std::initializer_list<UINT> ids) {
    std::vector<Recorded> out;
    for (const auto& r : recorder_.Only(ids))
      if (r.hwnd == hwnd) out.push_back(r);
    return out;
  }

  TestMachine machine_;
  Recorder recorder_;
  HWND top_ = nullptr;
  HWND child_ = nullptr;
};

TEST_F(InputTest, FocusMessagesNameTheOtherWindow) {
  HWND second = CreateRecording(recorder_, WS_CHILD | WS_VISIBLE, top_, 2, u"", RECT{70, 10, 120, 40});
  EXPECT_EQ(SetFocus(child_), top_);  // showing the panel gave it the focus
  EXPECT_EQ(SetFocus(second), child_);
  EXPECT_EQ(GetFocus(), second);
  // Each focus message carries the other party in wParam: WM_KILLFOCUS the window that gains the
  // focus, WM_SETFOCUS the one that loses it.
  auto killed = For(child_, {WM_KILLFOCUS});
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(killed[0].wParam), second);
  auto set = For(second, {WM_SETFOCUS});
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(set[0].wParam), child_);
  EXPECT_EQ(SetFocus(second), second);  // no change, no messages
  EXPECT_EQ(For(second, {WM_SETFOCUS}).size(), 1u);
  DestroyWindow(second);
  EXPECT_EQ(GetFocus(), top_);  // a destroyed child's focus goes to its parent
}

TEST_F(InputTest, ActivationMovesBetweenTopLevelWindows) {
  EXPECT_EQ(GetActiveWindow(), top_);
  EXPECT_EQ(GetForegroundWindow(), top_);
  // A recorder of its own keeps the second window's WM_ACTIVATE apart from those of the fixture's
  // windows. Creating the popup visible is enough to activate it.
  Recorder other;
  HWND second = CreateRecording(other, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), second);
  auto lost = For(top_, {WM_ACTIVATE});
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(LOWORD(lost[0].wParam), WA_INACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(lost[0].lParam), second);
  auto gained = other.Only({WM_ACTIVATE});
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(gained[0].lParam), top_);
  EXPECT_EQ(GetFocus(), second);
  // Hiding the active window leaves the thread with neither an active window nor a focus; top_ is
  // not activated in its place.
  ShowWindow(second, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, AClickGivesMoveDownAndUpInClientCoordinatesAndActivates) {
  // With top_ still active the click would have nothing to activate, and no WA_CLICKACTIVE could
  // be seen.
  SetActiveWindow(nullptr);
  input().ClickClient(child_, POINT{5, 7});
  Pump();
  auto mouse = For(child_, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(mouse.size(), 3u);
  EXPECT_EQ(mouse[0].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(mouse[1].wParam, MK_LBUTTON);
  EXPECT_EQ(mouse[1].lParam, MAKELPARAM(5, 7));
  // wParam tells the buttons held after the event, so the button just released is no longer in it.
  EXPECT_EQ(mouse[2].wParam, 0u);
  EXPECT_EQ(GetActiveWindow(), top_);
  auto activated = For(top_, {WM_ACTIVATE});
  ASSERT_FALSE(activated.empty());
  // The last record is taken because the deactivation at the start of the test may have left one
  // too.
  EXPECT_EQ(LOWORD(activated.back().wParam), WA_CLICKACTIVE);
  EXPECT_FALSE(For(child_, {WM_SETCURSOR}).empty());
  EXPECT_FALSE(For(top_, {WM_SETCURSOR}).empty());  // asked by the child's default handling
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 100 + 10 + 5);
  EXPECT_EQ(GET_X_LPARAM(static_cast<LPARAM>(GetMessagePos())), cursor.x);
  recorder_.Clear();
  // Without a point the click lands in the middle of the client area: half of 50 by 30 is (25,
  // 15).
  input().Click(child_);
  Pump();
  auto centre = For(child_, {WM_LBUTTONUP});
  ASSERT_EQ(centre.size(), 1u);
  EXPECT_EQ(centre[0].lParam, MAKELPARAM(25, 15));
}

TEST_F(InputTest, CaptureKeepsTheMouseAndDisabledChildrenPassItOn) {
  SetCapture(child_);
  EXPECT_EQ(GetCapture(), child_);
  // Screen (0, 0) lies outside both windows, so only the capture can bring this move to the child.
  // Its client origin is at x 110, which gives 0 - 110 = -110; GET_X_LPARAM keeps the sign that
  // LOWORD would lose.
  input().MoveTo(POINT{0, 0});
  Pump();
  auto moves = For(child_, {WM_MOUSEMOVE});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -110);
  ReleaseCapture();
  EXPECT_EQ(For(child_, {WM_CAPTURECHANGED}).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);

  EnableWindow(child_, FALSE);
  recorder_.Clear();
  // The child's (1, 1) is screen (111, 111). The search for a target passes over the disabled
  // child and finds top_, whose origin is (100, 100), hence (11, 11).
  input().ClickClient(child_, POINT{1, 1});
  Pump();
  EXPECT_TRUE(For(child_, {WM_LBUTTONDOWN}).empty());
  auto down = For(top_, {WM_LBUTTONDOWN});
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].lParam, MAKELPARAM(11, 11));
}

TEST_F(InputTest, ASecondQuickClickIsADoubleClickForClassesThatAskForIt) {
  input().ClickClient(child_, POINT{5, 5});
  // One pixel away and no time later still counts as the same spot. WM_LBUTTONDBLCLK takes the
  // place of the second WM_LBUTTONDOWN and does not come in addition to it.
  input().ClickClient(child_, POINT{6, 5});
  Pump();
  EXPECT_EQ(recorder_.Ids({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
  recorder_.Clear();
  // This click follows the double click at once yet is a plain one: a finished pair does not count
  // towards the next. After 600 ms the click that follows is too late to pair with it.
  input().ClickClient(child_, POINT{5, 5});
  machine_->Get<platform::MachineClock>().Advance(std::chrono::milliseconds(600));
  input().ClickClient(child_, POINT{5, 5});
  Pump();
  EXPECT_EQ(recorder_.Ids({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, TypedTextArrivesAsKeysAndCharactersWithTheKeyStateOfEachMessage) {
  SetFocus(child_);
  std::vector<bool> shiftAtChar;
  // The key state is read while each WM_CHAR is being handled, since after the pump only the final
  // state would be left.
  recorder_.reaction = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CHAR) shiftAtChar.push_back((GetKeyState(VK_SHIFT) & 0x8000) != 0);
    return std::nullopt;
  };
  input().Type(u"aB!\u00e9\t");
  // All the typing has been injected and Shift is up again before any message is taken. The `true`
  // values for 'B' and '!' below can therefore come only from the state that travels with the
  // messages.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  Pump();
  std::u16string typed;
  for (const auto& r : For(child_, {WM_CHAR})) typed.push_back(static_cast<char16_t>(r.wParam));
  EXPECT_EQ(typed, u"aB!\u00e9\t");
  EXPECT_EQ(shiftAtChar, (std::vector<bool>{false, true, true, false, false}));
  auto downs = For(child_, {WM_KEYDOWN});
  ASSERT_FALSE(downs.empty());
  // WM_KEYDOWN carries the virtual key, which is 'A' for a typed 'a' as well; the case shows only
  // in WM_CHAR.
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('A'));
  auto ups = For(child_, {WM_KEYUP});
  // Bit 31 of lParam is the transition state, set when the key is being released.
  EXPECT_NE(static_cast<DWORD>(ups[0].lParam) & 0x80000000u, 0u);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(InputTest, DisablingAWindowTakesItsFocusAndReportsTheFormerState) {
  SetFocus(child_);
  // EnableWindow returns whether the window was disabled before the call, not whether the call
  // succeeded. The three calls here give FALSE, TRUE and TRUE, but just two of them change the
  // state and send WM_ENABLE.
  EXPECT_FALSE(EnableWindow(child_, FALSE));  // it was enabled
  EXPECT_FALSE(IsWindowEnabled(child_));
  // Disabling drops the focus altogether, whereas destroying a child hands it to the parent.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(EnableWindow(child_, FALSE));  // already disabled: no message
  EXPECT_TRUE(EnableWindow(child_, TRUE));
  auto enables = For(child_, {WM_ENABLE});
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(enables[1].wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(InputTest, TheThreadsKeyStateFollowsTheMessagesItTakes) {
  SetFocus(child_);
  input().KeyDown(VK_SHIFT);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);  // the key's message is not taken yet
  Pump();
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  input().KeyUp(VK_SHIFT);
  input().Press(VK_CAPITAL);
  Pump();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 1);    // up, toggled by its one press
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  // Key codes outside 0 to 255 answer 0.
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetAsyncKeyState(256), 0);
}

TEST_F(InputTest, SendInputPressesKeyChordsAndRefusesAWrongSize) {
  SetFocus(child_);
  // Control goes down, M goes down, Control goes up. M gets no key-up, so none is expected in the
  // list below.
  INPUT keys[3] = {};
  keys[0].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = VK_CONTROL;
  keys[1].type = INPUT_KEYBOARD;
  keys[1].ki.wVk = 'M';
  keys[2].type = INPUT_KEYBOARD;
  keys[2].ki.wVk = VK_CONTROL;
  keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
  EXPECT_EQ(SendInput(3, keys, sizeof(INPUT)), 3u);
  // A wrong structure size refuses the whole call: it returns 0 and injects nothing, which is why
  // the chord appears only once in `seen`.
  EXPECT_EQ(SendInput(3, keys, sizeof(INPUT) - 4), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  Pump();
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const auto& r : For(child_, {WM_KEYDOWN, WM_KEYUP, WM_CHAR})) seen.emplace_back(r.message, r.wParam);
  // With Control held, a letter gives its control character: 'M' is 0x4D, and its low five bits
  // are 0x0D.
  const std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'M'}, {WM_CHAR, 0x0D}, {WM_KEYUP, VK_CONTROL}};
  EXPECT_EQ(seen, expected);

  input().KeyDown(VK_MENU);
  input().Press(VK_F4);
  input().KeyUp(VK_MENU);
  Pump();
  // Alt's own key-down and that of F4 both arrive as WM_SYSKEYDOWN, which makes two.
  EXPECT_EQ(For(child_, {WM_SYSKEYDOWN}).size(), 2u);
}

}  // namespace
