/*
 * Runs a MediaProcessor against simulated player windows on a test machine and checks which player
 * it chooses, when managers connect and disconnect, and what ProcessPlayer returns. Most tests go
 * through Tick, which chooses, then polls, then refreshes. The choice hands managers their
 * windows, the poll acts on those windows, and the refresh applies the closing state rules, so the
 * order matters. Time comes from the machine's clock, which the tests set or advance themselves.
 * Taking the traces also empties them, so an expected list covers only what was written since the
 * last take.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/ComApartments.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "speaker/MediaAccess/MediaProcessor.h"
#include "speaker/MediaAccess/tests/TestPlayers.h"
#include "win/errors.h"
#include "win/time.h"

namespace {

using State = CMediaControl::ConnectionState;
using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so managers, windows and clock never carry over
// from one test to the next; the global g_bWmpHidden would.
class MediaProcessorTest : public ::testing::Test {
 protected:
  MediaProcessorTest() {
    // Cleared here and again in the destructor, because the flag is a process-wide global that a
    // hidden player leaves set.
    g_bWmpHidden = false;
    clock_.SetMode(platform::MachineClock::Mode::Manual);
    // Well past the 10 s that a disconnect tick never taken (0) stands for.
    clock_.SetUptime(std::chrono::hours(1));
  }
  ~MediaProcessorTest() override { g_bWmpHidden = false; }

  // Dereferences without a check, so the name must be one the processor knows; FindPlayerByName
  // gives nullptr for others.
  CMediaControl& Manager(LPCWSTR name) { return *processor_.FindPlayerByName(name); }
  // The panel's tick, as far as the processor goes.
  CMediaControl* Tick() {
    // The result is the choice made before the poll, so a returned manager may already have been
    // disconnected by the same tick.
    CMediaControl* active = processor_.ChooseActivePlayer();
    EXPECT_EQ(processor_.PollPlayers(), 0);
    processor_.RefreshStates();
    return active;
  }
  // The leading :: reaches the free function, which this member's name would otherwise hide.
  Lines TakeTraces() { return ::TakeTraces(machine_); }

  // Declaration order matters: the clock reference is taken from the machine, and the processor,
  // whose construction initialises COM, must be built after the machine and destroyed before it.
  platform::TestMachine machine_;
  platform::MachineClock& clock_ = machine_->Get<platform::MachineClock>();
  MediaProcessor processor_;
};

const Lines kConnect = {"CWinAmpManager: Connect\n", "CWinAmpManager: Done Connect\n"};
const Lines kDisconnect = {"CWinAmpManager: Disconnecting\n", "CWinAmpManager: Done Disconnect\n"};

// One manager is carried through a table of steps. State, clock and windows pass from row to row,
// so rows can't be reordered or dropped on their own.
TEST_F(MediaProcessorTest, APollScriptOfStartsClosesRestartsAndTheTenSecondRule) {
  using std::chrono::milliseconds;
  // The dialog disconnects the player 4 s before the 32-bit tick count wraps.
  const DWORD disconnectTick = 0xFFFFF060u;
  // 0xFFFFF060 is 4000 ms below 2^32. Nothing moves the clock before the first wait, so the
  // disconnect step happens at this tick. 6000 ms later the tick count reads 2000, and only an
  // unsigned difference still gives 6000.
  clock_.SetUptime(milliseconds(disconnectTick));
  CMediaControl& winamp = Manager(u"Winamp");
  const auto player = StartPlayer(u"Winamp v1.x");
  // Leaves a player object that isn't running, so the first row starts with no window and later
  // rows can start it again.
  Quit(*player);
  // Filled in by the second start and compared after the script with the window of the last one.
  HWND second = nullptr;
  // The inner lambda copies ms, since the parameter is gone by the time the step runs its action.
  const auto wait = [&](int ms) { return [&, ms] { clock_.Advance(milliseconds(ms)); }; };
  const auto none = [] {};

  struct Step {
    const char* what;
    std::function<void()> action;
    bool choose;  // false: a poll that no choice went before
    bool chosen;
    State seen;   // what the poll saw, kept as the previous state
    State state;  // after the tick's closing state refresh
    Lines traces;
  };
  constexpr State kConnected = CMediaControl::Connected, kDisconnected = CMediaControl::Disconnected,
                  kNotRunning = CMediaControl::NotRunning;
  // The waits add up to 6, 10 and 15 s since the disconnection. By the last restart the limit has
  // therefore passed, and a new window is enough to connect at once. That row skips the choice, so
  // the poll itself has to notice that the window differs from the one handed over.
  const Step script[] = {
      {"nothing runs", none, true, false, kNotRunning, kNotRunning, {}},
      {"the player starts", [&] { EXPECT_TRUE(player->Start()); }, true, true, kNotRunning, kConnected, kConnect},
      {"it keeps running", none, true, true, kConnected, kConnected, {}},
      // Disconnected by the poll, then NotRunning by its own rule as the window is gone.
      {"it closes", [&] { Quit(*player); }, true, false, kConnected, kNotRunning, kDisconnect},
      {"it starts again",
       [&] {
         EXPECT_TRUE(player->Start());
         second = player->MainWindow();
       },
       true, true, kNotRunning, kConnected, kConnect},
      {"it keeps running", none, true, true, kConnected, kConnected, {}},
      {"the dialog disconnects it", [&] { winamp.Disconnect(); }, true, true, kDisconnected, kDisconnected,
       kDisconnect},
      {"6 s on, past the tick wrap", wait(6000), true, true, kDisconnected, kDisconnected, {}},
      {"10 s on, not more", wait(4000), true, true, kDisconnected, kDisconnected, {}},
      {"15 s on with the same window: for good", wait(5000), true, true, kDisconnected, kDisconnected, {}},
      // Another window than the one handed over: NotRunning, and connected in the same poll.
      {"restarted with a new window",
       [&] {
         player->Crash();
         EXPECT_TRUE(player->Start());
       },
       false, false, kNotRunning, kConnected, kConnect},
      {"the next tick chooses it", none, true, true, kConnected, kConnected, {}},
  };
  for (const Step& step : script) {
    SCOPED_TRACE(step.what);
    step.action();
    if (step.choose) {
      // Winamp is the only player in the script, so when it isn't chosen the result must be
      // nullptr.
      EXPECT_EQ(processor_.ChooseActivePlayer(), step.chosen ? &winamp : nullptr);
    }
    EXPECT_EQ(processor_.PollPlayers(), 0);
    processor_.RefreshStates();
    EXPECT_EQ(winamp.GetPreviousState(), step.seen);
    EXPECT_EQ(winamp.GetState(), step.state);
    EXPECT_EQ(TakeTraces(), step.traces);
  }
  // The clock has moved 15 s since the disconnection, so a tick taken again during the waits or at
  // the reconnection would show here.
  EXPECT_EQ(winamp.GetDisconnectTick(), disconnectTick);
  // Confirms that the restart really produced another window; with the same one the last rows
  // would prove nothing about the new-window rule.
  EXPECT_NE(second, player->MainWindow());
  EXPECT_EQ(winamp.GetPlayerWindow(), player->MainWindow());
}

// Pins the limit to the millisecond and across the wrap: exactly 10000 ms is too early, 10001 ms
// is enough.
TEST_F(MediaProcessorTest, ADisconnectedManagerWaitsMoreThanTenSecondsForAnotherWindow) {
  using std::chrono::milliseconds;
  CMediaControl& sonique = Manager(u"Sonique");
  const auto player = StartPlayer(u"Sonique Window Class");
  ASSERT_EQ(Tick(), &sonique);
  // The first tick connects; the second gives the manager a poll that begins already connected,
  // before the disconnection.
  ASSERT_EQ(Tick(), &sonique);
  sonique.Disconnect();
  // Set after Disconnect but before the tick, so the value checked below shows that the tick count
  // is recorded during the tick and not by Disconnect itself.
  clock_.SetUptime(milliseconds(0xFFFFFFFFu));  // the tick is taken just before the wrap
  ASSERT_EQ(Tick(), &sonique);
  ASSERT_EQ(sonique.GetDisconnectTick(), 0xFFFFFFFFu);
  // The window handed over last stays the old one; the player now shows a new one.
  Quit(*player);
  ASSERT_TRUE(player->Start());
  // The advances add up. From 0xFFFFFFFF the first leads to tick 9999, a difference of 10000, and
  // the second to tick 10000, a difference of 10001.
  for (const auto& [advance, state] :
       {std::pair{10000, CMediaControl::Disconnected}, std::pair{1, CMediaControl::Connected}}) {
    clock_.Advance(milliseconds(advance));
    // Polls without choosing first, since a choice would hand over the new window and leave the
    // poll no change to find.
    EXPECT_EQ(processor_.PollPlayers(), 0);
    EXPECT_EQ(sonique.GetState(), state) << GetTickCount();
  }
  EXPECT_EQ(processor_.ChooseActivePlayer(), &sonique);
  EXPECT_EQ(sonique.GetPlayerWindow(), player->MainWindow());
}

TEST_F(MediaProcessorTest, TheHighestPlayerInTheZOrderIsChosen) {
  EXPECT_EQ(processor_.ChooseActivePlayer(), nullptr);
  const auto vistrel = StartPlayer(u"Vistrel Zorve GDI Class");
  const auto sonique2 = StartPlayer(u"Scarab WindowClass");
  const auto other = StartPlayer(u"Notepad");
  // The window started last is on top: Notepad is skipped and Sonique 2, started after Vistrel,
  // comes next.
  EXPECT_EQ(processor_.ChooseActivePlayer(), &Manager(u"Sonique 2 Beta"));
  vistrel->BringToTop();
  EXPECT_EQ(processor_.ChooseActivePlayer(), &Manager(u"Vistrel"));
  sonique2->BringToTop();
  other->BringToTop();  // not a player: passed over
  EXPECT_EQ(processor_.ChooseActivePlayer(), &Manager(u"Sonique 2 Beta"));
  // Every running player got its window on the way.
  EXPECT_EQ(Manager(u"Vistrel").GetPlayerWindow(), vistrel->MainWindow());
  EXPECT_EQ(Manager(u"Sonique 2 Beta").GetPlayerWindow(), sonique2->MainWindow());
  // Winamp never ran, so the choices had no window to give it.
  EXPECT_EQ(Manager(u"Winamp").GetPlayerWindow(), nullptr);
}

TEST_F(MediaProcessorTest, AnIdleRealPlayerWindowIsNeverChosen) {
  CMediaControl& real = Manager(u"RealPlayer");
  // Runs throughout as the fallback, so that passing over RealPlayer shows as a different choice
  // and not just as nullptr.
  const auto sonique = StartPlayer(u"Sonique Window Class");
  for (const char16_t* idle : {u"Message Center", u"RealPlayer Install Wizard"}) {
    SCOPED_TRACE(std::string(idle, idle + std::char_traits<char16_t>::length(idle)));
    const auto player = StartPlayer(u"GeminiWindowClass", idle);
    players::Track track;
    track.title = u"Song";
    track.artist = u"Artist";
    player->Play(track);
    EXPECT_EQ(processor_.ChooseActivePlayer(), &real);
    // Kept from the playing state, to compare after the stop with what the manager still holds.
    const HWND playing = player->MainWindow();
    EXPECT_TRUE(TakeTraces().empty());
    // Stopped, it shows its idle window: passed over, and its manager keeps the window it had.
    player->Stop();
    EXPECT_EQ(processor_.ChooseActivePlayer(), &Manager(u"Sonique"));
    EXPECT_EQ(TakeTraces(), Lines{"WARNING: Realplayer window present but not currently playing music\n"});
    EXPECT_EQ(real.GetPlayerWindow(), playing);
  }
  // Only those exact titles are idle.
  const auto near = StartPlayer(u"GeminiWindowClass", u"Message Center ");
  EXPECT_EQ(processor_.ChooseActivePlayer(), &real);
  EXPECT_EQ(real.GetPlayerWindow(), near->MainWindow());
}

TEST_F(MediaProcessorTest, AnOlderMusicMatchWindowIsChosenButNeverConnected) {
  CMediaControl& musicMatch = Manager(u"MusicMatch");
  const auto older = StartPlayer(u"MMJB:MAINWND");
  const HWND window = older->MainWindow();
  TrackInfo info;
  // Shows that a failing ProcessPlayer still clears what the caller passed in.
  info.title = u"stale";
  for (int tick = 0; tick < 3; ++tick) {
    CMediaControl* active = Tick();
    ASSERT_EQ(active, &musicMatch);
    EXPECT_EQ(musicMatch.GetPlayerWindow(), window);
    EXPECT_EQ(processor_.ProcessPlayer(info, active), E_FAIL);
    EXPECT_EQ(info, TrackInfo());
    EXPECT_EQ(TakeTraces(), Lines{"WARNING: trying to process a player that is not connected.\n"});
  }
  // The current window class is preferred and connected.
  const auto current = StartPlayer(u"YMPFrame");
  // Puts the older window above the current one, so the result shows that window class outranks Z
  // order within this manager.
  older->BringToTop();
  EXPECT_EQ(Tick(), &musicMatch);
  EXPECT_EQ(musicMatch.GetPlayerWindow(), current->MainWindow());
  EXPECT_EQ(musicMatch.GetState(), CMediaControl::Connected);
}

TEST_F(MediaProcessorTest, AHiddenWindowsMediaPlayerStaysConnectedWhileMediaCenterShows) {
  CMediaControl& wmp = Manager(u"Windows Media Player 9+");
  const Lines disconnect = {"CWindowsMediaPlayerManager: Disconnect\n",
                            "CWindowsMediaPlayerManager: Done Disconnect\n"};
  const auto mediaCenter = StartPlayer(u"eHome Render Window");
  const auto player = StartPlayer(u"WMPlayerApp", u"Windows Media Player", false);
  // Repeated because one tick isn't enough: without Media Center the hidden player connects on the
  // first tick and is dropped on the second.
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_EQ(Tick(), &wmp);
    EXPECT_EQ(wmp.GetState(), CMediaControl::Connected);
    EXPECT_TRUE(g_bWmpHidden);
  }
  // Discards the connection's traces so that the disconnection can be compared exactly.
  TakeTraces();
  Quit(*mediaCenter);
  // The player is still chosen although this tick disconnects it, because its window exists and
  // the choice doesn't depend on the connection.
  EXPECT_EQ(Tick(), &wmp);
  EXPECT_FALSE(g_bWmpHidden);
  EXPECT_EQ(wmp.GetState(), CMediaControl::Disconnected);
  EXPECT_EQ(TakeTraces(), disconnect);
  // Still there with the same window: it stays disconnected.
  EXPECT_EQ(Tick(), &wmp);
  EXPECT_EQ(wmp.GetState(), CMediaControl::Disconnected);
  EXPECT_TRUE(TakeTraces().empty());
}

TEST_F(MediaProcessorTest, AHiddenWindowsMediaPlayerWithoutMediaCenterIsDroppedAtTheNextPoll) {
  CMediaControl& wmp = Manager(u"Windows Media Player 9+");
  const auto player = StartPlayer(u"WMPlayerApp", u"Windows Media Player", false);
  EXPECT_EQ(Tick(), &wmp);
  EXPECT_EQ(wmp.GetState(), CMediaControl::Connected);
  EXPECT_TRUE(g_bWmpHidden);
  TakeTraces();
  EXPECT_EQ(Tick(), &wmp);
  // Checks only that the connection is gone, not which state follows, and accordingly just the
  // first two traces are compared.
  EXPECT_NE(wmp.GetState(), CMediaControl::Connected);
  EXPECT_FALSE(g_bWmpHidden);
  const Lines traces = TakeTraces();
  // A fatal check, since the lines below index the first two entries.
  ASSERT_GE(traces.size(), 2u);
  EXPECT_EQ(traces[0], "CWindowsMediaPlayerManager: Disconnect\n");
  EXPECT_EQ(traces[1], "CWindowsMediaPlayerManager: Done Disconnect\n");
}

TEST_F(MediaProcessorTest, AVisibleWindowsMediaPlayerLeavesTheFlagAlone) {
  const auto player = StartPlayer(u"WMPlayerApp");
  for (int tick = 0; tick < 2; ++tick) {
    EXPECT_EQ(Tick(), &Manager(u"Windows Media Player 9+"));
    EXPECT_FALSE(g_bWmpHidden);
  }
}

// Goes through a null manager, an unconnected one and a connected one. The info is cleared in all
// three cases, even when the call fails.
TEST_F(MediaProcessorTest, ProcessPlayerFillsOnlyFromAConnectedManager) {
  TrackInfo info;
  info.title = u"stale";
  info.number = 3;
  EXPECT_EQ(processor_.ProcessPlayer(info, nullptr), E_FAIL);
  EXPECT_EQ(info, TrackInfo());
  EXPECT_EQ(TakeTraces(), Lines{"WARNING: trying to process a player that is not open.\n"});

  // Made stale again, since the call above has just cleared it.
  info.title = u"stale";
  CMediaControl& sonique = Manager(u"Sonique");
  EXPECT_EQ(processor_.ProcessPlayer(info, &sonique), E_FAIL);
  EXPECT_EQ(info, TrackInfo());
  EXPECT_EQ(TakeTraces(), Lines{"WARNING: trying to process a player that is not connected.\n"});

  const auto player = StartPlayer(u"Sonique Window Class");
  ASSERT_EQ(Tick(), &sonique);
  TakeTraces();
  // A field this manager doesn't fill: it must come back empty, so success also clears old data
  // before filling.
  info.album = u"stale";
  EXPECT_EQ(processor_.ProcessPlayer(info, &sonique), S_OK);
  EXPECT_EQ(info.title.Str(), u"Player");  // the manager's own reading of its window
  EXPECT_TRUE(info.album.IsEmpty());
  EXPECT_TRUE(TakeTraces().empty());
}

TEST_F(MediaProcessorTest, RefreshStatesAppliesEachManagersOwnRule) {
  CMediaControl& winamp = Manager(u"Winamp");
  const auto player = StartPlayer(u"Winamp v1.x");
  ASSERT_EQ(Tick(), &winamp);
  winamp.Disconnect();
  Quit(*player);
  // Called without a choice or poll, so the move from Disconnected to NotRunning comes from the
  // refresh alone.
  processor_.RefreshStates();
  EXPECT_EQ(winamp.GetState(), CMediaControl::NotRunning);
}

// The panel makes the processor before its dialog initialises: the Vistrel manager's
// construction is the thread's one COM initialisation, which the dialog's WM_DESTROY balances.
TEST(MediaProcessor, ItsConstructionInitialisesComOnTheThreadOnce) {
  platform::TestMachine machine;
  auto& apartments = machine->Get<platform::ComApartments>();
  {
    const MediaProcessor processor;
    EXPECT_EQ(apartments.Depth(), 1);
    // Plays the part of the dialog's balancing call while the processor is still alive.
    CoUninitialize();
    EXPECT_EQ(apartments.Depth(), 0);
  }
  // Checked after the processor is destroyed: the depth is already 0, so an uninitialise in its
  // destructor would be counted as unbalanced.
  EXPECT_EQ(apartments.UnbalancedUninitializeCount(), 0);
}

// Vistrel's state query waits 500 ms on the panel's thread once per disconnection, however many
// ticks follow; a Vistrel without its COM class is connected by its window alone.
TEST_F(MediaProcessorTest, AVistrelStateQueryWaitsOncePerDisconnection) {
  // Here a wait on the thread moves the clock by itself, so elapsed tick count measures how long
  // the ticks spent waiting.
  clock_.SetMode(platform::MachineClock::Mode::AutoAdvance);
  CMediaControl& vistrel = Manager(u"Vistrel");
  const auto player = StartPlayer(u"Vistrel Zorve GDI Class");
  const auto ticks = [&](int count) {
    const DWORD start = GetTickCount();
    for (int i = 0; i < count; ++i) Tick();
    return GetTickCount() - start;
  };
  EXPECT_EQ(ticks(3), 0u);
  EXPECT_EQ(vistrel.GetState(), CMediaControl::Connected);
  vistrel.Disconnect();
  // Three ticks cost 500 ms in total, not 1500. Unlike Winamp and Sonique above, Vistrel then
  // connects again to the same window without the ten-second rule.
  EXPECT_EQ(ticks(3), 500u);
  EXPECT_EQ(vistrel.GetState(), CMediaControl::Connected);
  vistrel.Disconnect();
  clock_.SetMode(platform::MachineClock::Mode::Manual);  // an auto-advancing wait for the player would time out
  Quit(*player);
  clock_.SetMode(platform::MachineClock::Mode::AutoAdvance);
  EXPECT_EQ(ticks(3), 500u);
  EXPECT_EQ(vistrel.GetState(), CMediaControl::NotRunning);
}

TEST_F(MediaProcessorTest, ManagersAreFoundByTheChoiceNamesAndThePresetIds) {
  const struct {
    const char16_t* name;
    int playerId;
  } names[] = {
      {u"Winamp", 0},     {u"Windows Media Player 9+", 2}, {u"iTunes 4.5+", 1}, {u"MusicMatch", 3},
      {u"RealPlayer", 4}, {u"Sonique", 5},                 {u"Sonique 2 Beta", 6}, {u"Vistrel", 7},
  };
  for (const auto& entry : names) {
    CMediaControl* manager = processor_.FindPlayerByName(entry.name);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetPlayerId(), entry.playerId);
    // Winamp reports id 0, yet looking up 0 finds nothing, so it can be reached by name only.
    EXPECT_EQ(processor_.FindPlayerById(entry.playerId), entry.playerId == 0 ? nullptr : manager);
  }
  // Names match exactly, including case and the version suffix. The null is typed because a bare
  // nullptr would keep the list from deducing one element type.
  for (LPCWSTR unknown : {u"winamp", u"Windows Media Player", u"iTunes", u"Media Center", u"", LPCWSTR{nullptr}})
    EXPECT_EQ(processor_.FindPlayerByName(unknown), nullptr);
  for (int id : {-1, 8, 9, 1000}) EXPECT_EQ(processor_.FindPlayerById(id), nullptr);

  // Held by value, in member order.
  const auto* self = reinterpret_cast<const char*>(&processor_);
  // Starts at the processor's own address with a strict comparison, so even the first manager must
  // lie beyond offset zero. The expected order is that of the members, not of the ids.
  const char* previous = self;
  for (LPCWSTR name : {u"Windows Media Player 9+", u"Winamp", u"iTunes 4.5+", u"MusicMatch", u"RealPlayer",
                       u"Sonique", u"Sonique 2 Beta", u"Vistrel"}) {
    const auto* at = reinterpret_cast<const char*>(processor_.FindPlayerByName(name));
    EXPECT_GT(at, previous);
    EXPECT_LT(at, self + sizeof(MediaProcessor));
    previous = at;
  }
}

}  // namespace
