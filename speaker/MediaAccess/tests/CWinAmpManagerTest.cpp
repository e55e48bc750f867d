/*
 * Drives the Winamp manager against a simulated player on a simulated machine and checks the track
 * records, commands and stream URLs that come out. A test starts the player, hands its window to
 * the manager and connects, then sets the window title or scripts the replies to numbered queries,
 * and reads the record that Update fills. A changed track shows only on the fourth update, so most
 * record checks first run past that delay. Stream URLs travel the other way: the player sends
 * WM_COPYDATA to a panel window, which passes it to the manager while the request is still
 * waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "platform/process/ProcessLauncher.h"
#include "speaker/MediaAccess/CWinAmpManager.h"
#include "testing/players/SimulatedWinamp.h"
#include "win/errors.h"
#include "win/time.h"

namespace {

using players::SimulatedWinamp;
using Answer = SimulatedWinamp::StreamUrlAnswer;
using Answerer = SimulatedWinamp::Answerer;

// The panel's main dialog as far as stream-URL answers go: it hands every WM_COPYDATA to the
// Winamp manager.
class PanelDialog {
 public:
  static constexpr const char16_t* kTitle = u"Sonavel";

  // The window keeps a bare pointer to the manager, so the manager must outlive the panel. The
  // tests get this by making the panel a local and the manager a fixture member.
  explicit PanelDialog(CWinAmpManager& manager) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = &Procedure;
    description.lpszClassName = u"#32770";
    RegisterClassExW(&description);
    window_ = CreateWindowExW(0, u"#32770", kTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Set only after creation, so messages sent while the window is being created find a null
    // pointer and go to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&manager));
  }
  ~PanelDialog() { DestroyWindow(window_); }

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* manager = reinterpret_cast<CWinAmpManager*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The manager's result becomes the result of the sender's SendMessage, which is how a refused
    // answer reaches the sender as FALSE. wParam carries the window that claims to send, and the
    // manager needs it to tell Winamp from another program.
    if (message == WM_COPYDATA && manager != nullptr)
      return manager->OnStreamUrlAnswer(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  HWND window_ = nullptr;
};

// The machine is declared first, so it is built before the clock reference, the player and the
// manager that rely on it, and destroyed after them.
class WinampTest : public ::testing::Test {
 protected:
  // The auto-advancing clock lets the three-second waits of the stream URL tests pass without real
  // time. The panel title must be the one PanelDialog uses, since it is all the simulated player
  // is told about the panel.
  WinampTest() {
    clock_.SetMode(platform::MachineClock::Mode::AutoAdvance);
    winamp_.SetPanelTitle(PanelDialog::kTitle);
  }

  // Winamp runs and the manager holds its window.
  void StartAndConnect() {
    ASSERT_TRUE(winamp_.Start());
    manager_.SetPlayerWindow(winamp_.MainWindow());
    ASSERT_EQ(manager_.Connect(), S_OK);
  }
  // Starts from an empty record, so whatever comes back was written by this one Update.
  TrackInfo UpdateOnce() {
    TrackInfo info;
    EXPECT_EQ(manager_.Update(&info), 1);
    return info;
  }
  // The first three updates after a change hand back the cached record.
  TrackInfo UpdatePastTheDelay() {
    // Three results are dropped and the fourth is returned. The helper fits only when a change is
    // pending and none of its three updates has been used yet.
    for (int i = 0; i < 3; ++i) UpdateOnce();
    return UpdateOnce();
  }
  void Show(const std::u16string& title) { SetWindowTextW(winamp_.MainWindow(), title.c_str()); }
  // Answers as Winamp 2.x does for one playing track: status, length, position, playlist
  // position and whether the remaining time is known.
  void ScriptPlaying(int length, std::vector<LRESULT> positions, LRESULT remainingKnown = 1) {
    // Captures by value because the script outlives this call. The length is in seconds and the
    // positions are in milliseconds.
    winamp_.ScriptQueries([=](WPARAM wParam, LPARAM which, int call) -> std::optional<LRESULT> {
      if (which == 104) return 1;
      if (which == 125) return 11;
      if (which == 610) return remainingKnown;
      if (which == 105 && wParam == 1) return length;
      // The call count starts at 1 and the last position repeats: with {30000, 31500}, call 1
      // gives 30000, and call 2 and later give 31500. The list must not be empty, or the index
      // would wrap below zero.
      if (which == 105) return positions[std::min<std::size_t>(call, positions.size()) - 1];
      return std::nullopt;
    });
  }
  // Unsigned subtraction stays right even if the tick count wraps between the two readings.
  DWORD Elapsed(DWORD since) const { return GetTickCount() - since; }
  // On the auto-advancing clock a wait for another thread would time out at once.
  void WaitUntilWinampEnded() {
    clock_.SetMode(platform::MachineClock::Mode::Manual);
    EXPECT_TRUE(winamp_.WaitUntilEnded(5000));
    clock_.SetMode(platform::MachineClock::Mode::AutoAdvance);
  }

  platform::TestMachine machine_;
  platform::MachineClock& clock_ = machine_->Get<platform::MachineClock>();
  SimulatedWinamp winamp_;
  CWinAmpManager manager_;
};

TEST_F(WinampTest, TitlesGiveArtistAndTitleAfterThreeUpdates) {
  struct Case {
    std::u16string window;
    std::u16string artist;
    std::u16string title;
  };
  const Case cases[] = {
      {u"12. Artist - Title - Winamp", u"Artist", u"Title"},
      {u"Winamp 2.5", u"", u""},           // no '-'
      {u"- Winamp", u"", u""},             // '-' first
      {u"Mr. X - Y - Winamp", u"X", u"Y"},  // the first '.' ends the number, so "Mr." goes
      {u"", u"", u""},
  };
  StartAndConnect();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window.begin(), c.window.end()));
    // A new manager for each case starts the count of three afresh. It is given the window but not
    // connected, and Update works all the same.
    CWinAmpManager manager;
    manager.SetPlayerWindow(winamp_.MainWindow());
    Show(c.window);
    TrackInfo info;
    for (int i = 0; i < 3; ++i) {
      // Puts a wrong title in before each call, to show that Update overwrites the caller's record
      // even while it hands back the cached one.
      info.title = u"stale";
      EXPECT_EQ(manager.Update(&info), 1);
      EXPECT_EQ(info, TrackInfo());  // the record of a new manager, its number included
    }
    EXPECT_EQ(manager.Update(&info), 1);
    EXPECT_EQ(info.artist.Str(), c.artist);
    EXPECT_EQ(info.title.Str(), c.title);
    // The number is not taken from the title: the first case says "12." there and the record still
    // says 1.
    EXPECT_EQ(info.number, 1);
  }
}

// The three old records are split around the reconnection: one before Disconnect and two after
// Connect. If connecting restarted the count, the fourth update would still show "First".
TEST_F(WinampTest, ATrackChangeShowsThePreviousRecordThreeTimesAcrossReconnection) {
  StartAndConnect();
  winamp_.Play({u"First", u"A", u"", 1, 200, 10, u""});
  const TrackInfo first = UpdatePastTheDelay();
  EXPECT_EQ(first.title.Str(), u"First");

  winamp_.Play({u"Second", u"B", u"", 2, 100, 0, u""});
  EXPECT_EQ(UpdateOnce(), first);
  // The count runs on across a disconnection and a new connection.
  manager_.Disconnect();
  manager_.SetPlayerWindow(winamp_.MainWindow());
  ASSERT_EQ(manager_.Connect(), S_OK);
  EXPECT_EQ(UpdateOnce(), first);
  EXPECT_EQ(UpdateOnce(), first);
  const TrackInfo second = UpdateOnce();
  EXPECT_EQ(second.title.Str(), u"Second");
  EXPECT_EQ(second.artist.Str(), u"B");
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(UpdateOnce(), second);
}

TEST_F(WinampTest, RemainingTimeUsesTheFirstPositionAndTheRecordTheSecond) {
  StartAndConnect();
  ScriptPlaying(200, {30000, 31500});
  Show(u"12. Artist - Title - Winamp");
  const TrackInfo info = UpdatePastTheDelay();
  EXPECT_EQ(info.number, 12);
  EXPECT_EQ(info.duration, 200.0);
  EXPECT_EQ(info.remaining, 170.0);
  EXPECT_EQ(info.remainingText.Str(), u"02:50");
  EXPECT_EQ(info.position, 31.5);
  EXPECT_EQ(info.positionText.Str(), u"00:31");
  EXPECT_EQ(info.durationText.Str(), u"03:20");
  EXPECT_DOUBLE_EQ(info.percent, 15.75);
  EXPECT_TRUE(info.album.IsEmpty());
  EXPECT_EQ(manager_.IsRemainingValid(), 1);

  // Past the end the remaining time stays at 0.
  ScriptPlaying(20, {25000});
  // 20 - 25 would be -5. One update is enough here, because a new length and position under the
  // same title do not start the delay again.
  EXPECT_EQ(UpdateOnce().remaining, 0.0);

  // Unless Winamp says the remaining time is known, none is computed.
  ScriptPlaying(200, {30000}, 0);
  const TrackInfo unknown = UpdateOnce();
  EXPECT_EQ(unknown.remaining, 0.0);
  EXPECT_TRUE(unknown.remainingText.IsEmpty());
  EXPECT_EQ(manager_.IsRemainingValid(), 0);
}

// The unknown length -1 is shown as duration 0, yet the percentage still divides by the raw value:
// 5 / -1 * 100 = -500.
TEST_F(WinampTest, ATrackWithoutALengthGivesZeroDurationAndANegativePercent) {
  StartAndConnect();
  ScriptPlaying(-1, {5000});
  const TrackInfo info = UpdatePastTheDelay();
  EXPECT_EQ(info.duration, 0.0);
  EXPECT_EQ(info.durationText.Str(), u"00:00");
  EXPECT_EQ(info.remaining, 0.0);
  EXPECT_TRUE(info.remainingText.IsEmpty());
  EXPECT_EQ(manager_.IsRemainingValid(), 0);
  EXPECT_EQ(info.position, 5.0);
  EXPECT_EQ(info.percent, -500.0);  // from the length Winamp gave

  // A zero length divides to NaN in double, never a trap.
  ScriptPlaying(0, {0});
  // NaN compares unequal even to itself, so only isnan can check it.
  EXPECT_TRUE(std::isnan(UpdateOnce().percent));
}

// "1. A - " has 7 characters and the run of x has 512, so the cut at 519 falls exactly before " -
// Winamp".
TEST_F(WinampTest, ALongTitleIsReadCutTo519Characters) {
  StartAndConnect();
  // Whole, it would give artist "A" and a long title; cut, the ending " - Winamp" is gone and
  // the last '-' is the one after "A".
  Show(u"1. A - " + std::u16string(512, u'x') + u" - Winamp");
  const TrackInfo info = UpdatePastTheDelay();
  EXPECT_TRUE(info.artist.IsEmpty());
  EXPECT_EQ(info.title.Str(), u"A");
}

TEST_F(WinampTest, WinampEndingDuringAnUpdateAnswersTheRestWithZero) {
  StartAndConnect();
  Show(u"3. Artist - Title - Winamp");
  // The window goes while query 610 is being answered, so what was asked before it keeps its real
  // values, 2 + 1 = 3 and 100, and what follows reads as 0 or empty. Had the position still been
  // answered, 40000 would have left 60 seconds remaining instead of 100.
  winamp_.ScriptQueries([&](WPARAM wParam, LPARAM which, int) -> std::optional<LRESULT> {
    if (which == 125) return 2;
    if (which == 105 && wParam == 1) return 100;
    if (which == 610) {
      DestroyWindow(winamp_.MainWindow());
      return 1;
    }
    return 40000;
  });
  const TrackInfo info = UpdatePastTheDelay();
  EXPECT_EQ(info.number, 3);
  EXPECT_EQ(info.duration, 100.0);
  EXPECT_EQ(info.remaining, 100.0);  // the position asked after it ended is 0
  EXPECT_EQ(info.position, 0.0);
  EXPECT_TRUE(info.title.IsEmpty());
  EXPECT_TRUE(info.artist.IsEmpty());
}

// Each operation first asks for the status (query 104) and posts its command only in the listed
// ones. The result is 0 whether or not a command went out, so the test has to look at the
// messages.
TEST_F(WinampTest, TransportCommandsAreSentOnlyInTheirStatuses) {
  struct Operation {
    const char* name;
    int (CWinAmpManager::*call)();
    WPARAM id;
    std::vector<int> statuses;
  };
  const Operation operations[] = {
      {"Play", &CWinAmpManager::Play, 40045, {0, 3}},
      {"Pause", &CWinAmpManager::Pause, 40046, {1}},
      {"Stop", &CWinAmpManager::Stop, 40047, {1, 3}},
      {"NextTrack", &CWinAmpManager::NextTrack, 40048, {0, 1, 3}},
      {"PreviousTrack", &CWinAmpManager::PreviousTrack, 40044, {0, 1, 3}},
      {"FastForward", &CWinAmpManager::FastForward, 40060, {1}},
      {"Rewind", &CWinAmpManager::Rewind, 40061, {1}},
  };
  for (const Operation& operation : operations)
    EXPECT_EQ((manager_.*operation.call)(), E_FAIL) << operation.name;  // no window

  StartAndConnect();
  // Status 2 is in no operation's list: nothing may be sent and the play state is unknown.
  for (const int status : {0, 1, 3, 2}) {
    winamp_.ScriptQueries([status](WPARAM, LPARAM which, int) -> std::optional<LRESULT> {
      if (which == 104) return status;
      return std::nullopt;
    });
    for (const Operation& operation : operations) {
      SCOPED_TRACE(std::string(operation.name) + " in status " + std::to_string(status));
      // Clears the earlier commands, so that Commands() below holds only what this operation sent.
      winamp_.ClearMessages();
      EXPECT_EQ((manager_.*operation.call)(), 0);
      const bool sends = std::find(operation.statuses.begin(), operation.statuses.end(), status) !=
                         operation.statuses.end();
      EXPECT_EQ(winamp_.Commands(), sends ? std::vector<WPARAM>{operation.id} : std::vector<WPARAM>{});
      for (const auto& command : winamp_.Messages(WM_COMMAND)) EXPECT_TRUE(command.ansi);
    }
    // Statuses 0 and 3 both count as Paused, though Stop is sent only in 3.
    const CMediaControl::PlayState expected = status == 1   ? CMediaControl::Playing
                                              : status == 2 ? CMediaControl::PlayStateUnknown
                                                            : CMediaControl::Paused;
    EXPECT_EQ(manager_.GetPlayState(), expected) << status;
  }
}

TEST_F(WinampTest, TheStreamUrlIsTakenOnlyFromWinampDuringTheRequest) {
  EXPECT_TRUE(manager_.GetCurrentStreamUrl().IsEmpty());  // no window: nothing asked
  StartAndConnect();
  // The panel must exist before the first request, as the answer arrives as a message to its
  // window.
  PanelDialog panel(manager_);
  const std::vector<BYTE> radio = SimulatedWinamp::UrlBytes(u"http://radio.example/live");
  std::vector<BYTE> odd = radio;
  // One extra byte leaves half a UTF-16 character at the end, which makes the whole answer
  // refused.
  odd.push_back('!');
  // 7 + 2041 = 2048 characters, the longest URL taken. One more is refused.
  const std::u16string longest = u"http://" + std::u16string(2041, u'x');
  struct Case {
    const char* name;
    Answer answer;
    std::u16string url;  // the result
    // Tells a refused answer from an accepted one that gives no URL. A refused answer leaves the
    // request waiting its full time, while "not a stream" ends the wait at once with an empty
    // result.
    bool waits;          // the full 3 seconds
  };
  const Case cases[] = {
      {"no answer", {}, u"", true},
      {"Winamp's answer", {Answerer::Winamp, SimulatedWinamp::After::Return, 1125, radio}, u"http://radio.example/live",
       false},
      {"not a stream", {Answerer::Winamp, {}, 1125, SimulatedWinamp::UrlBytes(u"C:\\a.mp3")}, u"", false},
      {"2,048 characters", {Answerer::Winamp, {}, 1125, SimulatedWinamp::UrlBytes(longest)}, longest, false},
      {"another program", {Answerer::OtherProgram, {}, 1125, radio}, u"", true},
      {"an odd length", {Answerer::Winamp, {}, 1125, odd}, u"", true},
      {"2,049 characters", {Answerer::Winamp, {}, 1125, SimulatedWinamp::UrlBytes(longest + u"x")}, u"", true},
      {"another kind", {Answerer::Winamp, {}, 1126, radio}, u"", true},
      {"Winamp closing after its answer", {Answerer::Winamp, SimulatedWinamp::After::Close, 1125, radio},
       u"http://radio.example/live", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    winamp_.AnswerStreamUrl(c.answer);
    const DWORD start = GetTickCount();
    EXPECT_EQ(manager_.GetCurrentStreamUrl().Str(), c.url);
    if (c.waits) {
      EXPECT_GE(Elapsed(start), 3000u);
      EXPECT_LE(Elapsed(start), 3100u);  // about thirty sleeps of 100 ms
    } else {
      // Zero means the answer was seen before the first sleep.
      EXPECT_EQ(Elapsed(start), 0u);
    }
  }

  // Outside a request an answer is refused, even Winamp's own, and leaves nothing behind.
  WaitUntilWinampEnded();
  // The last case closed Winamp, so a new one is needed to send an answer of its own.
  StartAndConnect();
  winamp_.AnswerStreamUrl({Answerer::Winamp, {}, 1125, radio});
  EXPECT_EQ(winamp_.SendAnswerNow(), FALSE);
  winamp_.AnswerStreamUrl({});
  // With no answer set, a URL here could only be the one refused above.
  EXPECT_TRUE(manager_.GetCurrentStreamUrl().IsEmpty());
}

// The request does not notice the crash: it waits out the full three seconds and then gives an
// empty URL.
TEST_F(WinampTest, ACrashDuringTheRequestGivesNoUrl) {
  StartAndConnect();
  PanelDialog panel(manager_);
  winamp_.AnswerStreamUrl({Answerer::Nobody, SimulatedWinamp::After::Crash, 1125, {}});
  const DWORD start = GetTickCount();
  EXPECT_TRUE(manager_.GetCurrentStreamUrl().IsEmpty());
  EXPECT_GE(Elapsed(start), 3000u);
  EXPECT_TRUE(winamp_.Crashed());
  WaitUntilWinampEnded();
}

TEST_F(WinampTest, OpenUrlStartsTheInstalledWinampWithAStreamUrl) {
  auto& launcher = platform::ProcessLauncher::Current();
  // Nothing is installed.
  EXPECT_EQ(manager_.OpenUrl(u"http://x"), E_FAIL);
  // The program without its folder value: the line would start "\winamp.exe".
  winamp_.InstallPieces(false, true);
  EXPECT_TRUE(manager_.GetInstallDir().IsEmpty());
  EXPECT_EQ(manager_.OpenUrl(u"http://x"), E_FAIL);
  EXPECT_TRUE(launcher.Starts().empty());

  // The first flag stands for the folder value and the second for the program, and with both
  // OpenUrl can succeed. A local file is still refused, since only stream URLs are opened.
  winamp_.InstallPieces(true, true);
  EXPECT_EQ(manager_.GetInstallDir().Str(), SimulatedWinamp::kFolder);
  EXPECT_EQ(manager_.OpenUrl(u"C:\\Music\\a.mp3"), E_FAIL);
  EXPECT_TRUE(launcher.Starts().empty());
  EXPECT_EQ(manager_.OpenUrl(u"http://x"), S_OK);
  // Program and URL are each quoted, as the folder's space would otherwise split the command line.
  EXPECT_EQ(winamp_.CommandLines(),
            std::vector<std::u16string>{u"\"C:\\Program Files\\Winamp\\winamp.exe\" \"http://x\""});
  EXPECT_TRUE(winamp_.Running());
}

// The mirror of the case above: the folder value is there but no program, and OpenUrl must fail
// with no start recorded.
TEST_F(WinampTest, OpenUrlFailsWhenTheProgramIsMissing) {
  winamp_.InstallPieces(true, false);
  EXPECT_EQ(manager_.OpenUrl(u"http://x"), E_FAIL);
  EXPECT_TRUE(platform::ProcessLauncher::Current().Starts().empty());
}

}  // namespace
