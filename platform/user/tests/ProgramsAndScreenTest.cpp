/*
 * Exercises windows owned by a second, simulated program, then the simulated screen's settings and
 * the rule for which windows get a task bar button. Each test builds a fresh TestMachine before
 * anything else, and the user calls that follow act on that machine. A SimulatedProgram has a
 * process and a thread of its own, so its handlers run beside the test, and what they write is
 * read only through atomics or after a blocking call such as SendMessageW, Run or Stop. Windows on
 * the test's own side are made through a Recorder, whose log shows who was told what.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/user/Processes.h"
#include "platform/user/Screen.h"
#include "platform/user/SimulatedProgram.h"
#include "platform/user/Taskbar.h"
#include "platform/user/tests/RecordingWindow.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

using platform::Screen;
using platform::SimulatedProgram;
using platform::TestMachine;

TEST(SimulatedProgram, ItsWindowsAreFoundAndAnswerOnTheirOwnThread) {
  TestMachine m;
  SimulatedProgram player(u"winamp.exe");
  // Atomic because the handler writes it on the program's thread while the test thread reads it.
  std::atomic<DWORD> answeredOn{0};
  std::atomic<int> textRequests{0};
  HWND hwnd = player.CreateWindow(u"Winamp v1.x", u"1. Artist - Title - Winamp",
                                  [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                                    if (message == WM_GETTEXT) ++textRequests;
                                    // Only this exact pair is answered with 1, so getting 1 back
                                    // from a send proves that the message and its lParam reached
                                    // this handler.
                                    if (message == WM_USER && lParam == 104) {
                                      answeredOn = GetCurrentThreadId();
                                      return 1;
                                    }
                                    return std::nullopt;
                                  });
  ASSERT_NE(hwnd, nullptr);
  // Class names match without regard to case: the class was given as "Winamp v1.x" and is sought
  // in capitals.
  EXPECT_EQ(FindWindowW(u"WINAMP V1.X", nullptr), hwnd);
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(hwnd, &process), player.ThreadId());
  EXPECT_EQ(process, player.ProcessId());
  EXPECT_NE(process, GetCurrentProcessId());
  EXPECT_EQ(m->Get<platform::Processes>().ImageName(process), u"winamp.exe");

  // The send blocks until the handler has returned, so answeredOn is already set when the next
  // line reads it.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 104), 1);
  EXPECT_EQ(answeredOn.load(), player.ThreadId());
  // Reset here so that only a WM_GETTEXT caused by the title read below can be counted.
  textRequests = 0;
  WCHAR title[64] = {};
  // The title has 26 characters and the buffer holds 64, so nothing is cut and the full length
  // comes back.
  EXPECT_EQ(GetWindowTextW(hwnd, title, 64), 26);
  EXPECT_EQ(textRequests.load(), 0);  // another program's title is read without a message

  // A window procedure is an address in its owner's process, so replacing it from another process
  // is refused: 0 comes back and the error tells why.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW)), 0);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A window can be destroyed only by the thread that created it.
  EXPECT_FALSE(DestroyWindow(hwnd));

  // Its classes are its own.
  usertest::Recorder recorder;
  EXPECT_EQ(CreateWindowExW(0, u"Winamp v1.x", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);

  // Stopping the program takes its windows along. The old handle is then stale, and the same send
  // that gave 1 before gives 0 because no handler is left to answer.
  player.Stop();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(FindWindowW(u"Winamp v1.x", nullptr), nullptr);
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 104), 0);
}

// The panel belongs to the test thread, which is itself blocked inside Run when the second program
// sends to it. The answer can arrive only if that wait still serves incoming sent messages;
// otherwise both threads would wait for each other forever.
TEST(SimulatedProgram, ItCanSendBackWhileTheCallerWaits) {
  TestMachine m;
  usertest::Recorder recorder;
  recorder.reaction = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER + 7) return 77;
    return std::nullopt;
  };
  HWND panel = usertest::CreateRecording(recorder, WS_POPUP, nullptr, 0, u"Sonavel");
  SimulatedProgram second(u"Sonavel.exe");
  LRESULT answer = 0;
  // Run has to finish the job before it returns, as answer is read straight afterwards. The panel
  // is found by its title alone, again ignoring case.
  second.Run([&] { answer = SendMessageW(FindWindowW(nullptr, u"sonavel"), WM_USER + 7, 1, 1); });
  EXPECT_EQ(answer, 77);
  // One entry, not merely some, shows that the message was delivered once.
  ASSERT_EQ(recorder.Only({WM_USER + 7}).size(), 1u);
  EXPECT_EQ(recorder.Only({WM_USER + 7})[0].hwnd, panel);
}

TEST(SimulatedProgram, CopiedDataReachesAnotherProgramAsItsOwnCopy) {
  TestMachine m;
  SimulatedProgram receiver(u"receiver.exe");
  struct Seen {
    ULONG_PTR kind = 0;
    DWORD size = 0;
    const void* at = nullptr;
    std::string bytes;
    WPARAM sender = 0;
  };
  std::vector<Seen> seen;
  // Records what arrived for each WM_COPYDATA. The bytes are copied into a string at once because
  // the receiver may use lpData only while it handles the message; a null pointer gives an empty
  // string.
  HWND hwnd = receiver.CreateWindow(u"Receiver", u"", [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_COPYDATA) return std::nullopt;
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const char* bytes = static_cast<const char*>(data->lpData);
    seen.push_back({data->dwData, data->cbData, data->lpData, std::string(bytes, bytes == nullptr ? 0 : data->cbData), wParam});
    return TRUE;
  });
  // The zero in the middle shows that the length comes from cbData and not from a terminator: all
  // 5 bytes must arrive, not just "ab".
  char text[] = "ab\0cd";
  COPYDATASTRUCT data{1125, 5, text};
  // wParam is the place for the sender's window; the number is passed through as it stands and
  // checked below.
  EXPECT_EQ(SendMessageW(hwnd, WM_COPYDATA, 0x1234, reinterpret_cast<LPARAM>(&data)), TRUE);
  COPYDATASTRUCT empty{7, 0, nullptr};
  // A size of 0 with a null pointer is valid, and the receiver must see null too. This one goes
  // through SendMessageA, which has to deliver it in the same way.
  EXPECT_EQ(SendMessageA(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), TRUE);
  // Data that is not there is never read.
  COPYDATASTRUCT missing{7, 4, nullptr};
  // Claims 4 bytes at a null pointer, so the send fails before delivery. That is why seen holds
  // two entries below and not three.
  EXPECT_EQ(SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&missing)), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // Goes through the receiver's thread once more before seen is read, since the handler fills that
  // vector there.
  receiver.Run([] {});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, 1125u);
  EXPECT_EQ(seen[0].size, 5u);
  // A different address proves that the receiver got a copy and not the sender's own pointer.
  EXPECT_NE(seen[0].at, static_cast<const void*>(text));
  EXPECT_EQ(seen[0].bytes, std::string("ab\0cd", 5));
  EXPECT_EQ(seen[0].sender, 0x1234u);
  EXPECT_EQ(seen[1].kind, 7u);
  EXPECT_EQ(seen[1].size, 0u);
  EXPECT_EQ(seen[1].at, nullptr);
}

TEST(SimulatedProgram, KeysGoToTheForegroundProgram) {
  TestMachine m;
  SimulatedProgram center(u"ehshell.exe");
  std::vector<std::pair<UINT, WPARAM>> keys;  // written on the program's thread, read after Stop
  // Manual reset: once set it stays set, so the wait below succeeds even when the last key was
  // handled before the wait began.
  HANDLE lastKey = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND hwnd = center.CreateWindow(u"eHome Render Window", u"", [&](HWND, UINT message, WPARAM wParam, LPARAM)
                                      -> std::optional<LRESULT> {
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) keys.emplace_back(message, wParam);
    // Releasing Ctrl is the last input of the chord, and the key is recorded before the event is
    // set. When the wait ends, the whole sequence is therefore in keys.
    if (message == WM_KEYUP && wParam == VK_CONTROL) SetEvent(lastKey);
    return std::nullopt;
  });
  // Must come before SendInput, because keyboard input goes to whichever window is in the
  // foreground when it is handled.
  ASSERT_TRUE(SetForegroundWindow(hwnd));
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  EXPECT_EQ(GetActiveWindow(), nullptr);  // nothing of this thread is active
  // Ctrl down, M down, Ctrl up. Zeroed flags mean a key press, so only the third entry needs
  // KEYEVENTF_KEYUP; M is not released, and no WM_KEYUP for it is expected.
  INPUT chord[3] = {};
  for (INPUT& in : chord) in.type = INPUT_KEYBOARD;
  chord[0].ki.wVk = VK_CONTROL;
  chord[1].ki.wVk = 'M';
  chord[2].ki.wVk = VK_CONTROL;
  chord[2].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(3, chord, sizeof(INPUT)), 3u);
  // SendInput returns without waiting for the keys to be handled. The ten seconds only limit how
  // long a failing run hangs.
  EXPECT_EQ(WaitForSingleObject(lastKey, 10000), WAIT_OBJECT_0);
  // Stop comes first: the handler uses the event, so it must have ended before the handle is
  // closed, and keys is a plain vector that may be read only once its writer is gone.
  center.Stop();
  CloseHandle(lastKey);
  // Three inputs give four messages, as translating M while Ctrl is down adds a WM_CHAR right
  // after its key press. Ctrl turns 'M' (0x4D) into the control character 0x0D by keeping the low
  // five bits.
  const std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'M'}, {WM_CHAR, 0x0D}, {WM_KEYUP, VK_CONTROL}};
  EXPECT_EQ(keys, expected);
}

TEST(Screen, MetricsWorkAreaAndDotsPerInch) {
  TestMachine m;
  auto& screen = m->Get<Screen>();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  // An index that is not known gives 0 rather than an error.
  EXPECT_EQ(GetSystemMetrics(12345), 0);
  EXPECT_EQ(screen.Dpi(), 96);
  screen.SetDpi(120);
  EXPECT_EQ(screen.Dpi(), 120);

  RECT area{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  // By default the task bar takes its height from the bottom of the 768 lines.
  EXPECT_EQ(area.bottom, 768 - Screen::kTaskBarHeight);
  usertest::Recorder recorder;
  HWND panel = usertest::CreateRecording(recorder, WS_POPUP);
  // A new size has to do three things: tell top-level windows once, move the work area along with
  // the screen, and change the metrics.
  screen.SetSize(1280, 1024);
  usertest::Pump();
  auto changes = recorder.Only({WM_DISPLAYCHANGE});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].hwnd, panel);
  // The new width is in the low word and the height in the high word.
  EXPECT_EQ(changes[0].lParam, MAKELPARAM(1280, 1024));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.right, 1280);
  EXPECT_EQ(area.bottom, 1024 - Screen::kTaskBarHeight);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1280);
  // Sets the work area directly, with its top edge at 40; the desktop window read below still
  // spans the full screen width.
  screen.SetWorkArea(RECT{0, 40, 1280, 1024});
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_EQ(area.top, 40);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(desktop.right, 1280);

  HIGHCONTRASTW contrast{};
  // The structure's size has to be filled in before the query, which rejects a wrong one, as the
  // 12 further down shows.
  contrast.cbSize = sizeof(contrast);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0));
  EXPECT_EQ(contrast.dwFlags & HCF_HIGHCONTRASTON, 0u);
  screen.SetHighContrast(true);
  SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0);
  EXPECT_NE(contrast.dwFlags & HCF_HIGHCONTRASTON, 0u);
  contrast.cbSize = 12;
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, 12, &contrast, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfoW(0xFFFF, 0, &area, 0));
}

// Both top-level windows, shown or hidden, must hear of a switch, while the child must not. That
// makes two messages for each real change.
TEST(Screen, SwitchingHighContrastTellsTopLevelWindowsAtOnceAndItsQueryCanFail) {
  TestMachine m;
  auto& screen = m->Get<Screen>();
  usertest::Recorder recorder;
  HWND shown = usertest::CreateRecording(recorder, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND hidden = usertest::CreateRecording(recorder, WS_POPUP);
  HWND child = usertest::CreateRecording(recorder, WS_CHILD | WS_VISIBLE, shown, 5);
  ASSERT_NE(child, nullptr);
  // Returns the windows told since the last call and empties the log, so that each check sees only
  // the messages of its own switch.
  auto settingChanges = [&] {
    std::vector<HWND> told;
    for (const auto& r : recorder.Only({WM_SETTINGCHANGE})) {
      EXPECT_EQ(r.wParam, SPI_SETHIGHCONTRAST);
      told.push_back(r.hwnd);
    }
    recorder.Clear();
    return told;
  };
  // Folds the query into one number: -1 when the call fails, 1 when high contrast is on, 0 when it
  // is off.
  auto queried = [] {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)) return -1;
    return (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0 ? 1 : 0;
  };

  screen.SetHighContrast(true);  // sent, so told before any pump
  auto told = settingChanges();
  EXPECT_EQ(told.size(), 2u);
  EXPECT_NE(std::find(told.begin(), told.end(), shown), told.end());
  EXPECT_NE(std::find(told.begin(), told.end(), hidden), told.end());
  EXPECT_EQ(queried(), 1);
  screen.SetHighContrast(true);
  EXPECT_TRUE(settingChanges().empty()) << "no change, no message";

  // Makes only the system query fail; the setting itself stays on, as HighContrast shows.
  screen.FailHighContrastQuery(true);
  EXPECT_EQ(queried(), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(screen.HighContrast());
  screen.FailHighContrastQuery(false);
  screen.SetHighContrast(false);
  EXPECT_EQ(settingChanges().size(), 2u);
  EXPECT_EQ(queried(), 0);
}

// A shown top-level window gets a button when it has no owner and is not a tool window, or when
// WS_EX_APPWINDOW asks for one. At first that leaves main, ownedApp and the other program's
// window; owned, tool, hidden and the child drop out for one reason each.
TEST(Taskbar, ButtonsAreShownTopLevelWindowsUnownedOrAskingForOne) {
  TestMachine m;
  usertest::Recorder recorder;
  HWND main = usertest::CreateRecording(recorder, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND owned = usertest::CreateRecording(recorder, WS_POPUP | WS_VISIBLE, main);
  HWND ownedApp = usertest::CreateRecording(recorder, WS_POPUP | WS_VISIBLE, main, 0, u"", {0, 0, 10, 10},
                                            WS_EX_APPWINDOW);
  HWND tool = usertest::CreateRecording(recorder, WS_POPUP | WS_VISIBLE, nullptr, 0, u"", {0, 0, 10, 10},
                                        WS_EX_TOOLWINDOW);
  HWND hidden = usertest::CreateRecording(recorder, WS_OVERLAPPEDWINDOW);
  usertest::CreateRecording(recorder, WS_CHILD | WS_VISIBLE, main, 3);
  SimulatedProgram player(u"player.exe");
  HWND other = player.CreateWindow(u"Player", u"Player", nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(owned && ownedApp && tool && hidden);

  auto& taskbar = m->Get<platform::Taskbar>();
  // Asks for the button list afresh on every call, so changes of style and visibility made in
  // between must show up.
  auto has = [&](HWND hwnd) {
    const auto buttons = taskbar.Buttons();
    return std::find(buttons.begin(), buttons.end(), hwnd) != buttons.end();
  };
  EXPECT_EQ(taskbar.Buttons().size(), 3u);
  EXPECT_TRUE(has(main));
  EXPECT_TRUE(has(ownedApp));
  EXPECT_TRUE(has(other));

  // The extended style decides when the button is looked for, as a dialog adds it late.
  SetWindowLongW(owned, GWL_EXSTYLE, WS_EX_APPWINDOW);
  // With both styles set, the request for a button wins over being a tool window.
  SetWindowLongW(tool, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_APPWINDOW);
  ShowWindow(hidden, SW_SHOWNA);
  // Hiding main removes its own button but not that of owned, which now qualifies by itself.
  ShowWindow(main, SW_HIDE);
  EXPECT_TRUE(has(owned));
  EXPECT_TRUE(has(tool));
  EXPECT_TRUE(has(hidden));
  EXPECT_FALSE(has(main));
}

}  // namespace
