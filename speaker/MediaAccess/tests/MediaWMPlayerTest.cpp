/*
 * Drives CWindowsMediaPlayerManager against a simulated Media Player on a simulated machine, from
 * reading the installed version to hosting the control, reading media, sending commands and
 * recovering from a crash. The fixture starts the player before it makes the manager; a test then
 * hands over the player's window, connects, and usually calls Update, which fetches the controls
 * the transport commands need. Results are checked from three sides: return codes, the calls the
 * player recorded, and the debug traces, which are cleared each time they are taken. The play
 * state and the quit request live in globals, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComObjects.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "platform/registry/Registry.h"
#include "speaker/MediaAccess/CRemoteHost.h"
#include "speaker/MediaAccess/CWMPEvents.h"
#include "speaker/MediaAccess/MediaWMPlayer.h"
#include "speaker/MediaAccess/TrackInfo.h"
#include "speaker/MediaAccess/tests/TestPlayers.h"
#include "testing/players/SimulatedMediaPlayer.h"
#include "win/registry.h"
#include "win/user.h"

namespace {

using players::HostingStep;
using players::MediaItem;
using players::MediaPlayerInstall;
using players::SimulatedMediaPlayer;
using Lines = std::vector<std::string>;

// Cuts each UTF-16 unit to one char, so only ASCII text survives unchanged. That is enough for
// trace labels and for percent-encoded URLs.
std::string Narrow(const CString& text) { return std::string(text.Str().begin(), text.Str().end()); }

// Only the name, artist and URL vary. Album, duration and duration text are the same for each
// item, so the tests can expect "Album", 200 and "03:20" whatever the row.
MediaItem Item(std::u16string name, std::u16string artist = u"Band", std::u16string url = u"C:\\Music\\song.wma") {
  return {std::move(name), u"Album", std::move(artist), u"4", 200, u"03:20", std::move(url)};
}

// The major version is the high word of the version number: 0x0008FFFF is still 8 and is refused,
// while 0x000A0000 is 10 and is accepted. A missing key just means unsupported, without a trace. A
// value of 300 characters takes at least 600 bytes, more than the 521 that are read, so the query
// fails with code 234, which is traced.
TEST(MediaWMPlayer, TheControlOnlyFromVersion9AsAppPathsNamesTheProgram) {
  // 258 characters that would expand to 260, too long for the 260-character buffer: used as read.
  const std::u16string tooLong = u"C:\\Players\\%windir%\\" + std::u16string(225, u'w') + u"\\wmplayer.exe";
  const struct {
    const char* what;
    std::function<void(MediaPlayerInstall&)> install;
    bool supported;
    Lines traces;
  } rows[] = {
      {"9.0 at %ProgramFiles%", [](MediaPlayerInstall&) {}, true, {}},
      {"10.0", [](MediaPlayerInstall& i) { i.version = 0x000A0000; }, true, {}},
      {"8", [](MediaPlayerInstall& i) { i.version = 0x00080000; }, false, {}},
      {"8.99", [](MediaPlayerInstall& i) { i.version = 0x0008FFFF; }, false, {}},
      {"a plain path", [](MediaPlayerInstall& i) { i.appPath = i.executable; }, true, {}},
      {"too long to expand: used as read",
       [&](MediaPlayerInstall& i) { i.appPath = i.executable = tooLong; }, true, {}},
      {"no key", [](MediaPlayerInstall& i) { i.appPath.reset(); }, false, {}},
      {"a value past 521 bytes", [](MediaPlayerInstall& i) { i.appPath = std::u16string(300, u'a'); }, false,
       {"Error: code: 234\n"}},
  };
  // Each row gets its own machine, so neither registry values nor traces carry over. The row
  // changes the install before the player is built from it, and Install() must run before the
  // manager looks the program up.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    platform::TestMachine machine;
    MediaPlayerInstall install;
    row.install(install);
    SimulatedMediaPlayer player(install);
    player.Install();
    CWindowsMediaPlayerManager manager;
    EXPECT_EQ(manager.ComSupported(), row.supported);
    EXPECT_EQ(TakeTraces(machine), row.traces);
  }
}

// 521 bytes are 260 whole UTF-16 characters and one byte over. In the first half the path ends in
// its own null character, so the 'a' bytes after it don't count and the program is found. In the
// second half there is no null anywhere, so the text has to be cut and terminated by the reader;
// it then names no program, and the answer is false.
TEST(MediaWMPlayer, AnOddSizedValueLosesItsOddByteAndIsTerminated) {
  platform::TestMachine machine;
  const std::u16string path = u"C:\\Program Files\\Windows Media Player\\wmplayer.exe";
  std::vector<BYTE> data(521, 'a');  // no terminator, the last character cut in half
  for (size_t i = 0; i < path.size(); ++i) {
    data[2 * i] = static_cast<BYTE>(path[i]);
    data[2 * i + 1] = 0;
  }
  data[2 * path.size()] = 0;
  data[2 * path.size() + 1] = 0;
  // Without an appPath the install leaves the value to this test, which writes the raw bytes
  // itself.
  SimulatedMediaPlayer player(MediaPlayerInstall{.appPath = std::nullopt});
  player.Install();
  machine->Get<platform::Registry>().SetValueAt(SimulatedMediaPlayer::kAppPathsKey, u"", REG_SZ, data);
  EXPECT_TRUE(CWindowsMediaPlayerManager().ComSupported());
  std::fill(data.begin(), data.end(), 'a');
  machine->Get<platform::Registry>().SetValueAt(SimulatedMediaPlayer::kAppPathsKey, u"", REG_SZ, data);
  EXPECT_FALSE(CWindowsMediaPlayerManager().ComSupported());
}

// With version 8 nothing is hosted, so the traces hold no "Connecting to Media Player" line and
// the title comes from the window text. Connect returns 1 until a window is handed over and 0
// after that. The transport commands fail, as there are no controls.
TEST(MediaWMPlayer, Version8IsKnownByItsWindowTitleAlone) {
  platform::TestMachine machine;
  SimulatedMediaPlayer player(MediaPlayerInstall{.version = 0x00080000});
  player.Install();
  ASSERT_TRUE(player.Start());
  CWindowsMediaPlayerManager manager;
  EXPECT_EQ(manager.Connect(), 1);  // no window handed over yet
  manager.SetPlayerWindow(player.MainWindow());
  EXPECT_EQ(manager.Connect(), 0);
  EXPECT_EQ(manager.GetState(), CMediaControl::Connected);
  TrackInfo info;
  // A leftover artist shows that Update clears the fields it can't fill from a window title.
  info.artist = u"stale";
  EXPECT_EQ(manager.Update(&info), 1);
  EXPECT_EQ(info.title, u"Windows Media Player");
  EXPECT_TRUE(info.artist.IsEmpty());
  EXPECT_EQ(manager.Play(), E_FAIL);
  manager.Disconnect();
  // Here Disconnect also lets go of the window, whereas a manager that hosted the control still
  // has it while the player runs.
  EXPECT_EQ(manager.GetPlayerWindow(), nullptr);
  EXPECT_EQ(TakeTraces(machine), (Lines{"CWindowsMediaPlayerManager: Connect\n", "CWindowsMediaPlayerManager: Done Connect\n",
                                        "CWindowsMediaPlayerManager: Connect\n", "CWindowsMediaPlayerManager: Done Connect\n",
                                        "CWindowsMediaPlayerManager: Disconnect\n",
                                        "CWindowsMediaPlayerManager: Done Disconnect\n"}));
}

// Gives each test a machine whose clock stands still, a player that is installed and running, and
// a manager that isn't connected yet.
class MediaWMPlayerTest : public ::testing::Test {
 protected:
  MediaWMPlayerTest() {
    clock_.SetMode(platform::MachineClock::Mode::Manual);
    player_.Install();
    EXPECT_TRUE(player_.Start());
    manager_ = std::make_unique<CWindowsMediaPlayerManager>();
  }
  // The manager goes first, so that nothing it does while being destroyed can change the globals
  // after they are reset. Without the reset, a play state or quit request would leak into the next
  // test, since globals outlive the fixture.
  ~MediaWMPlayerTest() override {
    manager_.reset();
    g_nWmpPlayState = -1;
    g_bWmpSwitchedToControl = 0;
  }

  // Connected to the running player, the traces taken.
  void Connect() {
    // The window has to be set before Connect, which fails with E_FAIL when the manager has none.
    manager_->SetPlayerWindow(player_.MainWindow());
    // ASSERT_EQ returns from this helper only; the test that called it carries on.
    ASSERT_EQ(manager_->Connect(), 0);
    TakeTraces(machine_);
  }
  // Nothing of the hosting is left.
  void ExpectNothingHosted() {
    // Checks both sides of the hosting: the windows and window classes on this side, and the event
    // connections and attached controls on the player's. The class lookups must fail, which shows
    // that the ATL host classes were unregistered and not merely left without windows.
    EXPECT_EQ(manager_->HiddenWindow(), nullptr);
    EXPECT_EQ(FindWindowW(u"TesskarHiddenWndClass", nullptr), nullptr);
    WNDCLASSEXW info{};
    EXPECT_FALSE(GetClassInfoExW(nullptr, u"AtlAxWin80", &info));
    EXPECT_FALSE(GetClassInfoExW(nullptr, u"AtlAxWinLic80", &info));
    EXPECT_EQ(player_.Connections(), 0u);
    EXPECT_EQ(player_.Attached(), 0);
    // Other COM objects may still be alive; only the control and its host window must be gone.
    for (const std::string& kind : machine_->Get<platform::ComObjects>().LiveKinds())
      EXPECT_TRUE(kind != "WMPControl" && kind != "AxHostWindow") << kind;
  }

  // The order of these members matters. The clock reference is taken from the machine, so the
  // machine must be constructed first, and as members are destroyed in reverse order it also
  // outlives the player and the manager.
  platform::TestMachine machine_;
  platform::MachineClock& clock_ = machine_->Get<platform::MachineClock>();
  SimulatedMediaPlayer player_;
  std::unique_ptr<CWindowsMediaPlayerManager> manager_;
};

// A successful Connect asks for the service type once, gets "Remote", attaches one control and
// makes one event connection. The control sits in an AtlAxWin80 window that is a child of the
// manager's hidden window.
TEST_F(MediaWMPlayerTest, ConnectHostsTheControlRemotedToTheRunningPlayer) {
  manager_->SetPlayerWindow(player_.MainWindow());
  ASSERT_EQ(manager_->Connect(), 0);
  EXPECT_EQ(manager_->GetState(), CMediaControl::Connected);
  EXPECT_EQ(player_.ServiceTypes(), std::vector<std::u16string>{u"Remote"});
  EXPECT_EQ(player_.Attached(), 1);
  EXPECT_EQ(player_.Connections(), 1u);
  HWND hidden = manager_->HiddenWindow();
  ASSERT_NE(hidden, nullptr);
  HWND host = FindWindowExW(hidden, nullptr, u"AtlAxWin80", nullptr);
  ASSERT_NE(host, nullptr);
  const Lines traces = TakeTraces(machine_);
  ASSERT_EQ(traces.size(), 3u);
  EXPECT_EQ(traces[0], "CWindowsMediaPlayerManager: Connect\n");
  char expected[128];
  // The trace prints window handles as 32-bit hex, so the expected text narrows them the same way.
  std::snprintf(expected, sizeof expected, "Connecting to Media Player (0x%x), Hidden=0x%x, ComWnd=0x%x\n",
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(player_.MainWindow())),
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hidden)),
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(host)));
  EXPECT_EQ(traces[1], expected);
  EXPECT_EQ(traces[2], "CWindowsMediaPlayerManager: Done Connect\n");

  // Set to Playing first, so that the unknown state after Disconnect is a visible change.
  g_nWmpPlayState = CMediaControl::Playing;
  manager_->Disconnect();
  EXPECT_EQ(manager_->GetPlayState(), CMediaControl::PlayStateUnknown);
  EXPECT_EQ(manager_->GetState(), CMediaControl::Disconnected);  // the player's window is still there
  EXPECT_EQ(manager_->GetPlayerWindow(), player_.MainWindow());
  ExpectNothingHosted();
  EXPECT_EQ(TakeTraces(machine_),
            (Lines{"CWindowsMediaPlayerManager: Disconnect\n", "CWindowsMediaPlayerManager: Done Disconnect\n"}));
}

// Makes the hosting fail at one step after another. Connect must then undo whatever the earlier
// steps built, by running Disconnect itself, and must leave the manager fit for another try. Most
// steps give a plain E_FAIL, but a failed advise passes its own code on: CONNECT_E_NOCONNECTION,
// or the E_ACCESSDENIED the player answered with.
TEST_F(MediaWMPlayerTest, EveryFailedHostingStepLeavesNothingBehindAndALaterConnectSucceeds) {
  const struct {
    const char* what;
    std::function<void(bool)> fail;
    HRESULT result;
  } rows[] = {
      {"host window", [&](bool f) { player_.FailHosting(HostingStep::HostWindow, f); }, E_FAIL},
      {"no IObjectWithSite", [&](bool f) { player_.FailHosting(HostingStep::NoObjectWithSite, f); }, E_FAIL},
      {"no IAxWinHostWindow", [&](bool f) { player_.FailHosting(HostingStep::NoHostWindow, f); }, E_FAIL},
      {"CreateControl", [&](bool f) { player_.FailHosting(HostingStep::CreateControl, f); }, E_FAIL},
      {"no IWMPPlayer4", [&](bool f) { player_.FailHosting(HostingStep::NoPlayer4, f); }, E_FAIL},
      {"no player window", [&](bool f) { manager_->SetPlayerWindow(f ? nullptr : player_.MainWindow()); }, E_FAIL},
      {"advise", [&](bool f) { player_.FailHosting(HostingStep::Advise, f); }, CONNECT_E_NOCONNECTION},
      {"advise, the player's answer", [&](bool f) { player_.FailMember(u"Advise", f ? E_ACCESSDENIED : S_OK); },
       E_ACCESSDENIED},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // This comes before the row's failure because the "no player window" row takes the window away
    // again. The row's fail(false) puts it back for the second Connect.
    manager_->SetPlayerWindow(player_.MainWindow());
    row.fail(true);
    g_nWmpPlayState = CMediaControl::Playing;
    EXPECT_EQ(manager_->Connect(), row.result);
    EXPECT_EQ(manager_->GetState(), CMediaControl::Disconnected);
    EXPECT_EQ(manager_->GetPlayState(), CMediaControl::PlayStateUnknown);
    ExpectNothingHosted();
    const Lines traces = TakeTraces(machine_);
    ASSERT_GE(traces.size(), 2u);
    // Only the last two traces are compared, since how many come before them depends on how far
    // the hosting got.
    EXPECT_EQ(traces[traces.size() - 2], "CWindowsMediaPlayerManager: Disconnect\n");
    EXPECT_EQ(traces.back(), "CWindowsMediaPlayerManager: Done Disconnect\n");
    row.fail(false);
    EXPECT_EQ(manager_->Connect(), 0);
    EXPECT_EQ(manager_->GetState(), CMediaControl::Connected);
    EXPECT_EQ(player_.Connections(), 1u);
    manager_->Disconnect();
    TakeTraces(machine_);
  }
}

// The percentage comes from the numeric position, not from its text: 100 of 200 seconds is 50, and
// it stays 50 in the row where the position string is empty and "00:00" is shown instead. Without
// an artist tag, "Other Band - Other Song" is split at the dash into artist and title.
TEST_F(MediaWMPlayerTest, UpdateReadsTheMediaAndTheControls) {
  Connect();
  const struct {
    const char* what;
    MediaItem item;
    std::optional<std::u16string> positionString;
    const char16_t* title;
    const char16_t* artist;
    const char16_t* positionText;
  } rows[] = {
      {"tagged", Item(u"Song"), u"01:40", u"Song", u"Band", u"01:40"},
      {"no artist tag: the title split", Item(u"Other Band - Other Song", u""), u"01:40", u"Other Song", u"Other Band",
       u"01:40"},
      {"an empty position string", Item(u"Song"), u"", u"Song", u"Band", u"00:00"},
  };
  players::Track track;
  track.position = 100;
  player_.Play(track);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    player_.SetMedia(row.item);
    player_.SetPositionString(row.positionString);
    TrackInfo info;
    // A value Update would overwrite if it set the track number; it must still be 9 afterwards.
    info.number = 9;
    ASSERT_EQ(manager_->Update(&info), 1);
    EXPECT_EQ(info.title, row.title);
    EXPECT_EQ(info.artist, row.artist);
    EXPECT_EQ(info.album, u"Album");
    EXPECT_EQ(info.durationText, u"03:20");
    EXPECT_EQ(info.duration, 200.0);
    EXPECT_EQ(info.positionText, row.positionText);
    EXPECT_DOUBLE_EQ(info.percent, 50.0);
    EXPECT_EQ(info.number, 9);  // not written
    EXPECT_EQ(info.remaining, -1.0);
  }
  EXPECT_TRUE(TakeTraces(machine_).empty());
}

// A failed read returns 0 and leaves the caller's TrackInfo as it was, but doesn't end the
// connection. The sleep keeps a caller that polls from spinning on the failure.
TEST_F(MediaWMPlayerTest, AFailedMediaReadIsTracedAndSleeps100Milliseconds) {
  Connect();
  // Update sleeps on the machine's clock. With the manual clock nothing would move the time on
  // during the call, so the clock has to advance by itself here.
  clock_.SetMode(platform::MachineClock::Mode::AutoAdvance);
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* trace;
  } rows[] = {
      {"a failure", [&] { player_.FailMember(u"currentMedia", E_ACCESSDENIED); },
       "WARNING: Getting media info failed. hr = 80070005\n"},
      {"no media", [&] { player_.FailMember(u"currentMedia", S_OK); }, "WARNING: Getting media info failed. hr = 00000000\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.arrange();
    TrackInfo info;
    info.title = u"kept";
    const auto before = clock_.Uptime();
    EXPECT_EQ(manager_->Update(&info), 0);
    EXPECT_EQ(clock_.Uptime() - before, std::chrono::milliseconds(100));
    EXPECT_EQ(info.title, u"kept");
    EXPECT_EQ(TakeTraces(machine_), Lines{row.trace});
    EXPECT_EQ(manager_->GetState(), CMediaControl::Connected);
  }
  // With media present, the read gets as far as the controls, and it is their failure that makes
  // Update return 0.
  player_.SetMedia(Item(u"Song"));
  player_.FailMember(u"controls", E_ACCESSDENIED);
  EXPECT_EQ(manager_->Update(nullptr), 0);
  EXPECT_EQ(manager_->Play(), E_FAIL);  // no controls held
}

// A web address is opened by setting the player's URL and then playing it, even though the state
// is already Playing. A name that is no web address is taken as a playlist; it is selected but not
// started, because something is playing. The third Update adds no call, so pending media is used
// up by the Update that opens it.
TEST_F(MediaWMPlayerTest, PendingMediaIsOpenedAtTheNextUpdate) {
  Connect();
  player_.SetMedia(Item(u"Song"));
  player_.SetPlaylists({u"Evening"});
  g_nWmpPlayState = CMediaControl::Playing;
  manager_->SetPendingMedia(u"http://radio.example.net/stream");
  EXPECT_EQ(manager_->Update(nullptr), 1);
  manager_->SetPendingMedia(u"Evening");
  EXPECT_EQ(manager_->Update(nullptr), 1);
  EXPECT_EQ(manager_->Update(nullptr), 1);  // gone once opened
  EXPECT_EQ(player_.Calls(),
            (std::vector<std::u16string>{u"URL http://radio.example.net/stream", u"play", u"currentPlaylist Evening"}));
}

// An address that carries ibcd8=stid is turned into the generator's playlist for that station. The
// id is the text between the marker and the next '&': "stid1234&b=2" gives 1234. With no '&' after
// it the result is empty. The marker is matched by case, so the IBCD8 row comes back unchanged,
// like a web address without a marker. A local file gives nothing.
TEST_F(MediaWMPlayerTest, TheStreamUrlBecomesTheStationsPlaylist) {
  Connect();
  EXPECT_EQ(manager_->GetCurrentStreamUrl(), u"");  // no media read yet
  const std::string prefix = "http://radio.tellvarn.com/asx/generate.aspx?type=genre&id=";
  const struct {
    const char16_t* source;
    std::string url;
  } rows[] = {
      {u"C:\\Music\\song.wma", ""},
      {u"http://radio.example.net/stream?x=1", "http://radio.example.net/stream?x=1"},
      {u"http://radio.example.net/play?a=1&ibcd8=stid1234&b=2", prefix + "1234"},
      {u"http://radio.example.net/play?a=1&ibcd8=stid1234", ""},
      {u"mms://radio.example.net/play?a=1&ibcd8=stid77&b", prefix + "77"},
      {u"http://radio.example.net/play?a=1&IBCD8=STID1234&b=2", "http://radio.example.net/play?a=1&IBCD8=STID1234&b=2"},
      {u"http://radio.example.net/play?&ibcd8=stidx/y?z=1#t e\u00e9~&b", prefix + "x%2Fy%3Fz%3D1%23t%20e%C3%A9~"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Narrow(row.source));
    player_.SetMedia(Item(u"Station", u"", row.source));
    ASSERT_EQ(manager_->Update(nullptr), 1);
    EXPECT_EQ(Narrow(manager_->GetCurrentStreamUrl()), row.url);
  }

  // The generator's host is a setting when it is a web address.
  const char16_t* settings = u"HKCU\\Software\\Tellvarn\\Sonavel";
  auto& registry = machine_->Get<platform::Registry>();
  // The media is still that of the last row. The setting is read at each call, so it takes effect
  // without another Update, and its trailing slash isn't doubled in the result. The ftp address
  // below is not a web address, so the built-in host is used again.
  registry.SetValueAt(settings, u"RadioPlaylistHost", REG_SZ, platform::StringValueBytes(u"http://lists.example.org/"));
  EXPECT_EQ(Narrow(manager_->GetCurrentStreamUrl()), "http://lists.example.org/asx/generate.aspx?type=genre&id=x%2Fy%3Fz%3D1%23t%20e%C3%A9~");
  registry.SetValueAt(settings, u"RadioPlaylistHost", REG_SZ, platform::StringValueBytes(u"ftp://lists.example.org"));
  EXPECT_EQ(Narrow(manager_->GetCurrentStreamUrl()), prefix + "x%2Fy%3Fz%3D1%23t%20e%C3%A9~");

  manager_->Disconnect();
  EXPECT_EQ(manager_->GetCurrentStreamUrl(), u"");  // the media went with the control
}

// PlayPlaylist selects a playlist only when it isn't the current one, and presses play only when
// the state isn't Playing and controls are held.
TEST_F(MediaWMPlayerTest, PlaylistsAreSelectedOnceAndPlayedWhenNotPlaying) {
  EXPECT_EQ(manager_->PlayPlaylist(u"Evening"), E_FAIL);  // no player
  EXPECT_EQ(manager_->GetCurrentPlaylistName(), u"");
  Connect();
  player_.SetPlaylists({u"Evening", u"Morning"});
  EXPECT_EQ(manager_->PlayPlaylist(u"Night"), E_FAIL);  // none of the name
  player_.FailMember(u"getByName", E_ACCESSDENIED);
  EXPECT_EQ(manager_->PlayPlaylist(u"Evening"), E_FAIL);
  player_.FailMember(u"getByName", S_OK);
  // None of the failed attempts may have reached the player as a selection or a play.
  EXPECT_TRUE(player_.Calls().empty());

  // Right after Connect no controls are held: selected, not played.
  EXPECT_EQ(manager_->PlayPlaylist(u"Evening"), 0);
  EXPECT_EQ(player_.Calls(), std::vector<std::u16string>{u"currentPlaylist Evening"});
  EXPECT_EQ(manager_->GetCurrentPlaylistName(), u"Evening");
  player_.SetMedia(Item(u"Song"));
  // This Update fetches the controls; without it the rows below would record no play.
  ASSERT_EQ(manager_->Update(nullptr), 1);
  const struct {
    CMediaControl::PlayState state;
    std::vector<std::u16string> calls;
  } rows[] = {
      {CMediaControl::Stopped, {u"play"}},
      {CMediaControl::Playing, {}},
      {CMediaControl::PlayStateUnknown, {u"play"}},
  };
  for (const auto& row : rows) {
    // The playlist is already current, so a row can add a play at most and never a selection. The
    // calls recorded so far are copied and the row's own appended, which also catches any extra
    // call.
    player_.SetCurrentPlaylist(u"Evening");
    std::vector<std::u16string> before = player_.Calls();
    manager_->SetPlayState(row.state);
    EXPECT_EQ(manager_->PlayPlaylist(u"Evening"), 0);
    before.insert(before.end(), row.calls.begin(), row.calls.end());
    EXPECT_EQ(player_.Calls(), before);
  }
  manager_->SetPlayState(CMediaControl::Playing);
  EXPECT_EQ(manager_->PlayPlaylist(u"Morning"), 0);
  EXPECT_EQ(player_.Calls().back(), u"currentPlaylist Morning");
}

// OpenUrl plays without an Update before it, whereas PlayPlaylist right after Connect only
// selects. A local path is refused before the player is touched. When setting the URL fails, play
// isn't called either, so the list of calls still holds just the first stream.
TEST_F(MediaWMPlayerTest, OpenUrlRightAfterConnectPlaysAStreamAndRefusesAnythingElse) {
  EXPECT_EQ(manager_->OpenUrl(u"http://radio.example.net/stream"), E_FAIL);  // no player
  Connect();
  EXPECT_EQ(manager_->OpenUrl(u"C:\\Music\\song.wma"), E_FAIL);
  EXPECT_EQ(manager_->OpenUrl(u"http://radio.example.net/stream"), 0);
  player_.FailMember(u"URL", E_ACCESSDENIED);
  EXPECT_EQ(manager_->OpenUrl(u"mms://radio.example.net/other"), E_FAIL);
  EXPECT_EQ(player_.Calls(), (std::vector<std::u16string>{u"URL http://radio.example.net/stream", u"play"}));
  // The last opened item is the stream: a playlist of another name is selected.
  player_.SetPlaylists({u"http://radio.example.net/stream"});
  EXPECT_EQ(manager_->PlayPlaylist(u"http://radio.example.net/stream"), 0);
  EXPECT_EQ(player_.Calls().size(), 3u);  // not selected again; played (the state is unknown)
  EXPECT_EQ(player_.Calls().back(), u"play");
}

// Each supported command maps to one call on the controls, and Rewind to fastReverse. Track
// changes, shuffle and repeat return E_FAIL and must not reach the player at all, which the rows
// without a call check by the unchanged count.
TEST_F(MediaWMPlayerTest, TransportCommandsGoThroughTheHeldControls) {
  Connect();
  player_.SetMedia(Item(u"Song"));
  ASSERT_EQ(manager_->Update(nullptr), 1);
  const struct {
    int (CWindowsMediaPlayerManager::*command)();
    int result;
    const char16_t* call;
  } rows[] = {
      {&CWindowsMediaPlayerManager::Play, 0, u"play"},
      {&CWindowsMediaPlayerManager::Stop, 0, u"stop"},
      {&CWindowsMediaPlayerManager::Pause, 0, u"pause"},
      {&CWindowsMediaPlayerManager::FastForward, 0, u"fastForward"},
      {&CWindowsMediaPlayerManager::Rewind, 0, u"fastReverse"},
      {&CWindowsMediaPlayerManager::NextTrack, E_FAIL, nullptr},
      {&CWindowsMediaPlayerManager::PreviousTrack, E_FAIL, nullptr},
      {&CWindowsMediaPlayerManager::ToggleShuffle, E_FAIL, nullptr},
      {&CWindowsMediaPlayerManager::ToggleRepeat, E_FAIL, nullptr},
  };
  for (const auto& row : rows) {
    const size_t before = player_.Calls().size();
    EXPECT_EQ(((*manager_).*row.command)(), row.result);
    if (row.call != nullptr) EXPECT_EQ(player_.Calls().back(), row.call);
    else EXPECT_EQ(player_.Calls().size(), before);
  }
  player_.FailMember(u"play", E_ACCESSDENIED);
  EXPECT_EQ(manager_->Play(), E_FAIL);
  EXPECT_EQ(manager_->SetCurrentStreamUrl(u"http://x"), E_FAIL);
  EXPECT_EQ(manager_->GetExeName(), u"wmplayer.exe");
  EXPECT_EQ(manager_->GetInstallDir(), u"C:\\Program Files\\Windows Media Player");
}

// A missing registry value gives an empty string, not a default path.
TEST(MediaWMPlayer, TheInstallDirectoryIsEmptyWithoutItsValue) {
  platform::TestMachine machine;
  SimulatedMediaPlayer player(MediaPlayerInstall{.installDirectory = std::nullopt});
  player.Install();
  EXPECT_EQ(CWindowsMediaPlayerManager().GetInstallDir(), u"");
}

// The player reports through the event sink, which writes the globals the manager reads, so no
// Update is needed between an event and GetPlayState. States without a counterpart, such as
// buffering, become unknown. Playing is sent again before wmppsReconnecting, so that the unknown
// state there is a change and not left over from buffering.
TEST_F(MediaWMPlayerTest, ThePlayersEventsSetThePlayStateAndTheQuitRequest) {
  Connect();
  const struct {
    long event;
    CMediaControl::PlayState state;
  } rows[] = {
      {wmppsStopped, CMediaControl::Stopped},       {wmppsPaused, CMediaControl::Paused},
      {wmppsPlaying, CMediaControl::Playing},       {wmppsScanForward, CMediaControl::FastForwarding},
      {wmppsScanReverse, CMediaControl::Rewinding}, {wmppsUndefined, CMediaControl::PlayStateUnknown},
      {wmppsBuffering, CMediaControl::PlayStateUnknown}, {wmppsPlaying, CMediaControl::Playing},
      {wmppsReconnecting, CMediaControl::PlayStateUnknown},
  };
  for (const auto& row : rows) {
    player_.Fire([&](IWMPEvents& sink) { sink.PlayStateChange(row.event); });
    EXPECT_EQ(manager_->GetPlayState(), row.state) << row.event;
  }
  // Of these five events only the docked state change leaves a trace, and none of them asks to
  // quit.
  player_.Fire([](IWMPEvents& sink) {
    sink.OpenStateChange(13);
    sink.MediaChange(nullptr);
    sink.PlayerReconnect();
    sink.SwitchedToPlayerApplication();
    sink.PlayerDockedStateChange();
  });
  EXPECT_EQ(TakeTraces(machine_), Lines{"Windows Player Docked State Change"});
  EXPECT_EQ(manager_->GetQuitRequested(), 0);

  // Its user closes the player's window: the panel's tick stops and disconnects, and the player
  // can end.
  player_.CloseToControl();
  // The player keeps running after its window is closed, because the hosted control still holds
  // it. It can end only after Disconnect, so whoever sees the quit request has to disconnect.
  EXPECT_EQ(manager_->GetQuitRequested(), 1);
  EXPECT_TRUE(player_.Running());
  EXPECT_EQ(manager_->Stop(), E_FAIL);  // no controls read yet
  manager_->Disconnect();
  EXPECT_TRUE(player_.WaitUntilEnded(5000));
  EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
  EXPECT_EQ(manager_->GetPlayerWindow(), nullptr);
  // The request and the global are the same flag, so clearing it through the manager clears the
  // global.
  manager_->SetQuitRequested(0);
  EXPECT_EQ(g_bWmpSwitchedToControl, 0);
}

// The control asks its host for services through this object. QueryService goes by the interface
// and ignores the service id, so three unrelated ids all lead to the same object.
TEST(CRemoteHost, AnswersAsARemotingHost) {
  platform::TestMachine machine;
  CComObject<CRemoteHost>* made = nullptr;
  ASSERT_EQ(CComObject<CRemoteHost>::CreateInstance(&made), S_OK);
  // CreateInstance hands the object over without a reference. The smart pointer takes the first
  // one, and releasing the last one deletes the object.
  CComPtr<IWMPRemoteMediaServices> host = made;
  CComPtr<IServiceProvider> provider;
  ASSERT_EQ(host->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider)), S_OK);
  for (const GUID& service : {IID_IWMPRemoteMediaServices, GUID_NULL, IID_IWMPEvents}) {
    CComPtr<IWMPRemoteMediaServices> found;
    EXPECT_EQ(provider->QueryService(service, IID_IWMPRemoteMediaServices, reinterpret_cast<void**>(&found)), S_OK);
    EXPECT_EQ(static_cast<IWMPRemoteMediaServices*>(found), static_cast<IWMPRemoteMediaServices*>(host));
  }
  // Starts as a non-null pointer, so that the test can tell it was set to null on failure. Callers
  // may release an out-pointer without looking at the result first.
  void* none = &machine;
  EXPECT_EQ(provider->QueryService(GUID_NULL, IID_IWMPEvents, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(provider->QueryService(GUID_NULL, IID_IUnknown, nullptr), E_POINTER);

  BSTR text = nullptr;
  ASSERT_EQ(host->GetServiceType(&text), S_OK);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"Remote");
  SysFreeString(text);
  ASSERT_EQ(host->GetApplicationName(&text), S_OK);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"WQX Remote Host");
  SysFreeString(text);
  EXPECT_EQ(host->GetServiceType(nullptr), E_POINTER);
  EXPECT_EQ(host->GetApplicationName(nullptr), E_POINTER);

  // Both out-values start as junk and must come back null, though the method isn't implemented.
  // Null arguments are accepted as well.
  BSTR name = reinterpret_cast<BSTR>(&machine);  // an out-value: not freed
  IDispatch* object = reinterpret_cast<IDispatch*>(&machine);
  EXPECT_EQ(host->GetScriptableObject(&name, &object), E_NOTIMPL);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(host->GetScriptableObject(nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(host->GetCustomUIMode(&text), E_NOTIMPL);
}

// The player dies in the middle of a call. The manager notices from the failed call, disconnects
// by itself and forgets the window, so the next commands fail quietly and a new Connect needs the
// restarted player's window.
TEST_F(MediaWMPlayerTest, ACrashDisconnectsAndTheRestartedPlayerIsConnectedAgain) {
  Connect();
  player_.SetMedia(Item(u"Song"));
  ASSERT_EQ(manager_->Update(nullptr), 1);
  player_.CrashInside(u"currentMedia");
  clock_.SetMode(platform::MachineClock::Mode::AutoAdvance);  // the failed read's sleep
  EXPECT_EQ(manager_->Update(nullptr), 0);
  clock_.SetMode(platform::MachineClock::Mode::Manual);
  EXPECT_TRUE(player_.WaitUntilEnded(5000));
  EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
  EXPECT_EQ(manager_->GetPlayerWindow(), nullptr);
  EXPECT_EQ(manager_->Play(), E_FAIL);
  EXPECT_EQ(manager_->GetCurrentStreamUrl(), u"");
  Lines traces = TakeTraces(machine_);
  ASSERT_GE(traces.size(), 3u);
  // The disconnect is traced before the warning, so the hosting is already torn down when the
  // failed read is reported.
  EXPECT_EQ(traces[0], "CWindowsMediaPlayerManager: Disconnect\n");
  EXPECT_EQ(traces.back(), "WARNING: Getting media info failed. hr = 800706be\n");

  player_.CrashInside(u"");
  ASSERT_TRUE(player_.Start());
  Connect();
  EXPECT_EQ(manager_->GetState(), CMediaControl::Connected);
  TrackInfo info;
  ASSERT_EQ(manager_->Update(&info), 1);
  EXPECT_EQ(info.title, u"Song");

  // Ended (not crashed) between two calls: the next command finds the server gone.
  player_.End();
  // No event announces the end, so the manager learns of it only from this call, and it must clean
  // up here just as after a crash.
  EXPECT_EQ(manager_->Play(), E_FAIL);
  EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
  ExpectNothingHosted();
}

}  // namespace
