/*
 * Tests the now-playing record, the defaults of CMediaControl and the connection shared by the
 * managers that know their player by its window. BareManager shows what a manager gets without
 * overriding anything, and MediaOpener shows where pending media is sent. The table kManagers then
 * drives one sequence through each listed manager: connect without a window, connect with one,
 * disconnect, and the player's exit. Traces are taken after each step, so each expectation covers
 * only the lines written since the last look.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "speaker/MediaAccess/CMediaControl.h"
#include "speaker/MediaAccess/CMusicMatchPlayerManager.h"
#include "speaker/MediaAccess/CRealPlayerManager.h"
#include "speaker/MediaAccess/CSonique2PlayerManager.h"
#include "speaker/MediaAccess/CSoniquePlayerManager.h"
#include "speaker/MediaAccess/CWinAmpManager.h"
#include "speaker/MediaAccess/MediaWMPlayer.h"
#include "speaker/MediaAccess/TrackInfo.h"
#include "speaker/MediaAccess/tests/TestPlayers.h"
#include "win/errors.h"

namespace {

// Cuts each UTF-16 unit to one char, so it suits only the ASCII texts used here.
std::string Narrow(const CString& text) { return std::string(text.Str().begin(), text.Str().end()); }

// The values agree with each other: 245.5 - 12.25 leaves 233.25, shown as 03:53 with the fraction
// dropped, and 12.25 / 245.5 x 100 gives the percent. No field has its default value, so a field
// that Reset missed would show.
TrackInfo FilledRecord() {
  TrackInfo info;
  info.number = 7;
  info.duration = 245.5;
  info.position = 12.25;
  info.remaining = 233.25;
  info.durationText = u"04:05";
  info.positionText = u"00:12";
  info.remainingText = u"03:53";
  info.percent = 4.989816700610998;
  info.title = u"Title";
  info.artist = u"Artist";
  info.album = u"Album";
  return info;
}

TEST(TrackInfo, ANewOrResetRecordHoldsNothing) {
  for (const bool reset : {false, true}) {
    TrackInfo info = reset ? FilledRecord() : TrackInfo();
    if (reset) info.Reset();
    EXPECT_EQ(info.number, 0);
    EXPECT_EQ(info.duration, 0.0);
    EXPECT_EQ(info.position, 0.0);
    EXPECT_EQ(info.remaining, -1.0);
    EXPECT_EQ(info.percent, 0.0);
    for (const CString* text : {&info.durationText, &info.positionText, &info.remainingText, &info.title,
                                &info.artist, &info.album})
      EXPECT_TRUE(text->IsEmpty());
  }
}

// Appending to one text and emptying another would reach the original if the two records shared
// changeable string storage. The number is changed as well, so the final comparison does not rest
// on the texts alone.
TEST(TrackInfo, ACopyIsEqualAndIndependent) {
  const TrackInfo original = FilledRecord();
  TrackInfo copy;
  copy = original;
  EXPECT_EQ(copy, original);
  copy.title += u" (live)";
  copy.album.Empty();
  copy.number = 8;
  EXPECT_EQ(Narrow(original.title), "Title");
  EXPECT_EQ(Narrow(original.album), "Album");
  EXPECT_EQ(original.number, 7);
  EXPECT_FALSE(copy == original);
}

// A manager that overrides nothing, with the protected pending-media step reachable.
class BareManager : public CMediaControl {
 public:
  // The id is not zero, so reading 5 back shows that the constructor's argument was kept.
  BareManager() : CMediaControl(5) {}
  using CMediaControl::OpenPendingMedia;
};

TEST(CMediaControl, ABareManagerSupportsNothing) {
  platform::TestMachine machine;
  BareManager bare;
  // Each call sits in a lambda beside its name, so one loop can check them all and a failure names
  // the method.
  const std::vector<std::pair<const char*, std::function<int()>>> unsupported = {
      {"Connect", [&] { return bare.Connect(); }},
      {"SetCurrentStreamUrl", [&] { return bare.SetCurrentStreamUrl(u"http://radio.example"); }},
      {"OpenUrl", [&] { return bare.OpenUrl(u"http://radio.example"); }},
      {"PlayPlaylist", [&] { return bare.PlayPlaylist(u"Favourites"); }},
      {"ToggleShuffle", [&] { return bare.ToggleShuffle(); }},
      {"ToggleRepeat", [&] { return bare.ToggleRepeat(); }},
      {"FastForward", [&] { return bare.FastForward(); }},
      {"Rewind", [&] { return bare.Rewind(); }},
      {"Play", [&] { return bare.Play(); }},
      {"NextTrack", [&] { return bare.NextTrack(); }},
      {"PreviousTrack", [&] { return bare.PreviousTrack(); }},
      {"Pause", [&] { return bare.Pause(); }},
      {"Stop", [&] { return bare.Stop(); }},
      {"SetPlayState", [&] { return bare.SetPlayState(CMediaControl::Playing); }},
      {"ClosePlayer", [&] { return bare.ClosePlayer(); }},
  };
  for (const auto& [name, call] : unsupported) EXPECT_EQ(call(), E_FAIL) << name;
  for (const CString& text : {bare.GetCurrentStreamUrl(), bare.GetInstallDir(), bare.GetExeName(),
                              bare.GetCurrentPlaylistName(), bare.GetDisplayName(), bare.GetWindowClass()})
    EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(bare.GetState(), CMediaControl::NotRunning);
  EXPECT_EQ(bare.GetPreviousState(), CMediaControl::NotRunning);
  EXPECT_EQ(bare.GetPlayState(), CMediaControl::PlayStateUnknown);
  EXPECT_EQ(bare.GetPlayerId(), 5);
  EXPECT_EQ(bare.GetQuitRequested(), 0);
  EXPECT_EQ(bare.IsRemainingValid(), 0);
  EXPECT_EQ(bare.GetDisconnectTick(), 0u);
  EXPECT_EQ(bare.GetReservedPointer(), nullptr);
  EXPECT_EQ(bare.GetReservedValue(), 0);

  // What it keeps, it keeps; what it does not, stays as it was.
  TrackInfo info = FilledRecord();
  // The base answers S_OK without touching the record, whereas WindowTitleManager's Update returns
  // 1 after filling it.
  EXPECT_EQ(bare.Update(&info), S_OK);
  EXPECT_EQ(info, FilledRecord());
  bare.SetState(CMediaControl::Connected);
  bare.SetQuitRequested(1);
  // An invented handle: it is only stored and dropped here, and no window stands behind it.
  bare.SetPlayerWindow(reinterpret_cast<HWND>(0x1234));
  bare.Disconnect();
  // Read after Disconnect, these three values show where the setters and Disconnect together leave
  // the manager: not running, no quit requested, no window.
  EXPECT_EQ(bare.GetState(), CMediaControl::NotRunning);
  EXPECT_EQ(bare.GetQuitRequested(), 0);
  EXPECT_EQ(bare.GetPlayerWindow(), nullptr);
  int value = 0;
  bare.SetReservedPointer(&value);
  bare.SetReservedValue(-9);
  // This tick lies 16 below the point where a 32-bit count wraps to zero. Getting it back
  // unchanged shows that the full unsigned range is kept.
  bare.SetDisconnectTick(0xFFFFFFF0u);
  bare.SetPreviousState(CMediaControl::Disconnected);
  EXPECT_EQ(bare.GetReservedPointer(), &value);
  EXPECT_EQ(bare.GetReservedValue(), -9);
  EXPECT_EQ(bare.GetDisconnectTick(), 0xFFFFFFF0u);
  EXPECT_EQ(bare.GetPreviousState(), CMediaControl::Disconnected);

  bare.SetDisplayName(u"Player");
  bare.SetWindowClass(u"PlayerClass");
  EXPECT_EQ(Narrow(bare.GetDisplayName()), "Player");
  EXPECT_EQ(Narrow(bare.GetWindowClass()), "PlayerClass");
  // A null pointer is accepted as a text and clears the one stored before.
  bare.SetDisplayName(nullptr);
  bare.SetWindowClass(nullptr);
  EXPECT_TRUE(bare.GetDisplayName().IsEmpty());
  EXPECT_TRUE(bare.GetWindowClass().IsEmpty());
  // None of the calls above traces anything; the Connect and Disconnect lines come from the
  // derived managers.
  EXPECT_TRUE(machine->DebugOutput().empty());
}

// Records what the pending media turned into.
class MediaOpener : public BareManager {
 public:
  // OpenPendingMedia reaches this override and the next one through virtual calls, so the list
  // shows both the chosen route and the text passed on.
  int OpenUrl(CString url) override {
    opened.push_back("url " + Narrow(url));
    return S_OK;
  }
  int PlayPlaylist(CString name) override {
    opened.push_back("playlist " + Narrow(name));
    return S_OK;
  }
  std::vector<std::string> opened;
};

TEST(CMediaControl, PendingMediaOpensOnceAsAStreamOrAPlaylistAndAnEmptyOneClearsIt) {
  MediaOpener manager;
  manager.SetPendingMedia(u"mms://radio.example/live");
  manager.OpenPendingMedia();
  manager.OpenPendingMedia();  // taken: nothing more
  manager.SetPendingMedia(u"Evening Mix");
  manager.OpenPendingMedia();
  manager.SetPendingMedia(u"http://radio.example/a.pls");
  manager.SetPendingMedia(u"");
  manager.OpenPendingMedia();
  // Comparing the whole list checks the order as well, and shows that neither the repeated opening
  // nor the replaced a.pls address added an entry.
  EXPECT_EQ(manager.opened, (std::vector<std::string>{"url mms://radio.example/live", "playlist Evening Mix"}));
}

// What the shared connection test expects of one manager. The texts are written out again here and
// not taken from the manager, so a changed id, class or trace word fails the test.
struct Identity {
  std::function<std::unique_ptr<CMediaControl>()> make;
  const char* className;
  int playerId;
  std::u16string windowClass;
  const char* displayName;
  const char* disconnectWord;
};

template <class T>
std::unique_ptr<CMediaControl> Make() {
  // As a template function this gives each table row a maker of the same type, and each round of
  // the test gets a new manager.
  return std::make_unique<T>();
}

// CVistrelPlayerManager has no row because its Connect also creates a window and calls the
// player's object, which this sequence does not expect. CWinAmpManager alone replaces the default
// disconnect word.
const Identity kManagers[] = {
    {Make<CWinAmpManager>, "CWinAmpManager", 0, u"Winamp v1.x", "", "Disconnecting"},
    {Make<CWindowsMediaPlayerManager>, "CWindowsMediaPlayerManager", 2, u"WMPlayerApp", "Windows Media Player",
     "Disconnect"},
    {Make<CMusicMatchPlayerManager>, "CMusicMatchPlayerManager", 3, u"YMPFrame", "", "Disconnect"},
    {Make<CRealPlayerManager>, "CRealPlayerManager", 4, u"GeminiWindowClass", "", "Disconnect"},
    {Make<CSoniquePlayerManager>, "CSoniquePlayerManager", 5, u"Sonique Window Class", "", "Disconnect"},
    {Make<CSonique2PlayerManager>, "CSonique2PlayerManager", 6, u"Scarab WindowClass", "", "Disconnect"},
};

class WindowOnlyManagers : public ::testing::Test {
 protected:
  // The qualified name is needed: inside the class, a plain TakeTraces would find this member and
  // not the helper.
  std::vector<std::string> TakeTraces() { return ::TakeTraces(machine_); }

  platform::TestMachine machine_;
};

TEST_F(WindowOnlyManagers, ConnectNeedsTheHandedWindowAndDisconnectDropsIt) {
  for (const Identity& id : kManagers) {
    SCOPED_TRACE(id.className);
    const std::string name = id.className;
    const std::unique_ptr<CMediaControl> manager = id.make();
    EXPECT_EQ(manager->GetPlayerId(), id.playerId);
    EXPECT_EQ(manager->GetWindowClass().Str(), id.windowClass);
    EXPECT_EQ(Narrow(manager->GetDisplayName()), id.displayName);
    EXPECT_EQ(manager->GetState(), CMediaControl::NotRunning);
    EXPECT_EQ(manager->FindPlayerWindow(), nullptr);

    // Without a handed window the connect fails with 1 and the state stays.
    EXPECT_EQ(manager->Connect(), 1);
    EXPECT_EQ(manager->GetState(), CMediaControl::NotRunning);
    // A failed connect writes the same two lines as a successful one, so the traces do not tell
    // the results apart.
    EXPECT_EQ(TakeTraces(), (std::vector<std::string>{name + ": Connect\n", name + ": Done Connect\n"}));

    const auto player = StartPlayer(id.windowClass);
    const HWND window = player->MainWindow();
    // Finding the window does not hand it over; Connect succeeds only after the SetPlayerWindow
    // below.
    EXPECT_EQ(manager->FindPlayerWindow(), window);
    manager->SetPlayerWindow(window);
    EXPECT_EQ(manager->GetPlayerWindow(), window);
    EXPECT_EQ(manager->Connect(), S_OK);
    EXPECT_EQ(manager->GetState(), CMediaControl::Connected);
    EXPECT_EQ(TakeTraces(), (std::vector<std::string>{name + ": Connect\n", name + ": Done Connect\n"}));

    manager->Disconnect();
    EXPECT_EQ(manager->GetPlayerWindow(), nullptr);
    EXPECT_EQ(TakeTraces(),
              (std::vector<std::string>{name + ": " + id.disconnectWord + "\n", name + ": Done Disconnect\n"}));
    // Disconnected while the player runs; NotRunning once its window is gone.
    EXPECT_EQ(manager->GetState(), CMediaControl::Disconnected);
    // The player quits only after the state has been read once, because the first GetState that
    // finds no window turns Disconnected into NotRunning for good.
    Quit(*player);
    EXPECT_EQ(manager->GetState(), CMediaControl::NotRunning);

    // A connected manager keeps its state whatever the window does; the poll acts on that.
    manager->SetState(CMediaControl::Connected);
    EXPECT_EQ(manager->GetState(), CMediaControl::Connected);
    EXPECT_TRUE(TakeTraces().empty());
  }
}

TEST_F(WindowOnlyManagers, ClosePlayerOnlyAsksTheWindowToClose) {
  CSoniquePlayerManager manager;
  EXPECT_EQ(manager.ClosePlayer(), E_FAIL);  // no window handed: nothing is sent

  for (const bool stays : {false, true}) {
    SCOPED_TRACE(stays ? "a player that stays" : "a player that closes");
    const auto player = StartPlayer(u"Sonique Window Class");
    player->StayOnClose(stays);  // its user cancels the save prompt
    const HWND window = player->MainWindow();
    manager.SetPlayerWindow(window);
    // S_OK means that the request went out, not that the player closed: the result is the same in
    // both rounds.
    EXPECT_EQ(manager.ClosePlayer(), S_OK);
    EXPECT_EQ(player->Messages(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(player->Messages(WM_QUIT).empty());
    // Only its own destruction, when it chose to close, brings WM_DESTROY.
    EXPECT_EQ(player->Messages(WM_DESTROY).size(), stays ? 0u : 1u);
    // IsWindow returns an integer BOOL, so it is turned into a bool before it is compared.
    EXPECT_EQ(IsWindow(window) != FALSE, stays);
    EXPECT_EQ(manager.FindPlayerWindow(), stays ? window : nullptr);
  }
}

}  // namespace
