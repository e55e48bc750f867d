/*
 * Checks the iTunes manager in its two modes: through the automation objects for versions above
 * 4.4, and through the window title alone for older ones. The first tests write registry keys and
 * see which mode and folder the manager derives from them. The automation tests then connect to a
 * simulated iTunes, make it fail, fire events or crash, and compare results with its recorded
 * calls, its held references and the trace output. The last group repeats crash and quit through
 * the media processor, one tick at a time. Managers are made after the installation and destroyed
 * before the player ends and COM is closed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "platform/registry/Registry.h"
#include "speaker/MediaAccess/CIiTunesEvents.h"
#include "speaker/MediaAccess/MediaITPlayer.h"
#include "speaker/MediaAccess/MediaProcessor.h"
#include "speaker/MediaAccess/TrackInfo.h"
#include "speaker/MediaAccess/tests/TestPlayers.h"
#include "speaker/device/GlobalFlags.h"
#include "testing/players/SimulatedITunes.h"
#include "win/guid.h"
#include "win/registry.h"

namespace {

using players::ITunesInstall;
using players::SimulatedITunes;

// g_bVista as start-up set it, for one test.
class Windows {
 public:
  // The destructor sets the flag to false, not to its former value, so these objects must not be
  // nested.
  explicit Windows(bool vista) { g_bVista = vista; }
  ~Windows() { g_bVista = false; }
};

// Creates the key if it is missing, and an empty name writes the key's default value. Writing
// under HKEY_LOCAL_MACHINE is why the callers first make the user an administrator. A failed
// assertion leaves only this helper, not the calling test.
void SetText(const char16_t* subKey, const char16_t* name, const std::u16string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
  // REG_SZ data is counted in bytes and includes the closing zero, hence the + 1 and the factor.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

constexpr const char16_t* kAppPaths = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\itunes.exe";
constexpr const char16_t* kOpenCommand = u"SOFTWARE\\Classes\\Applications\\iTunes.exe\\shell\\open\\command";

// The version holds the major number in its high half and the minor in its low half, so 0x00040004
// is 4.4. Both must be compared together: 7.0 has a lower minor number than 4.4 and is still
// supported. The g_bVista flag decides which key names the program, App Paths or the open command.
TEST(MediaITPlayer, AutomationOnlyAboveVersion4_4AsTheInstallationNamesTheProgram) {
  const struct {
    const char* what;
    bool vista;
    std::function<void(ITunesInstall&)> install;
    // Runs after Install, so it can overwrite or add keys that the installation wrote.
    std::function<void()> after;  // what the test changes after the installation
    bool supported;
    std::vector<std::string> traces;
  } rows[] = {
      {"App Paths, 4.5", false, [](ITunesInstall&) {}, [] {}, true, {}},
      {"App Paths, 4.4", false, [](ITunesInstall& i) { i.version = 0x00040004; }, [] {}, false, {}},
      {"App Paths, 7.0", false, [](ITunesInstall& i) { i.version = 0x00070000; }, [] {}, true, {}},
      {"App Paths with \"Path\" stored first", false, [](ITunesInstall& i) { i.pathFirst = true; }, [] {}, false, {}},
      {"no App Paths", false, [](ITunesInstall& i) { i.appPaths = false; }, [] {}, false, {}},
      {"no program file", false, [](ITunesInstall& i) { i.programFile = false; }, [] {}, false, {}},
      {"Vista, no program file", true, [](ITunesInstall& i) { i.programFile = false; }, [] {}, false, {}},
      {"App Paths without values", false, [](ITunesInstall& i) { i.appPaths = false; },
       [] {
         // Leaves a key with no values in it. Enumerating it ends at once with 259,
         // ERROR_NO_MORE_ITEMS, which is the code in the expected trace.
         HKEY key = nullptr;
         RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPaths, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
         RegCloseKey(key);
       },
       false, {"Error: code: 259\n"}},
      {"Vista's open command, 4.5", true, [](ITunesInstall&) {}, [] {}, true, {}},
      {"Vista's open command, 4.4", true, [](ITunesInstall& i) { i.version = 0x00040004; }, [] {}, false, {}},
      {"Vista without the open command", true, [](ITunesInstall& i) { i.openCommand = false; }, [] {}, false, {}},
      {"Vista, a command without quotes", true, [](ITunesInstall&) {},
       [] { SetText(kOpenCommand, u"", u"C:\\Program Files\\iTunes\\iTunes.exe %1"); }, false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row has its own machine, so no key of one row is left for the next.
    platform::TestMachine machine;
    machine->Get<platform::Registry>().SetUserIsAdministrator(true);
    const Windows windows(row.vista);
    ITunesInstall install;
    row.install(install);
    SimulatedITunes itunes(install);
    itunes.Install();
    row.after();
    // Made last, when the flag, the keys and the program file are all in place.
    const CITunesPlayerManager manager;
    EXPECT_EQ(manager.ComSupported(), row.supported);
    // Taking the traces also empties the list, so each check covers only what came after the one
    // before.
    EXPECT_EQ(TakeTraces(machine), row.traces);
  }
}

// Without Vista the folder comes from the "Path" value, whose name matches in either case. It is
// cut at the first ';', and a trailing backslash or the program name is dropped. With Vista it is
// the open command up to "\iTunes.exe", so a command naming another program gives nothing.
TEST(MediaITPlayer, TheInstallFolderComesFromTheSameKey) {
  const struct {
    const char* what;
    bool vista;
    std::function<void()> keys;
    const char16_t* folder;
  } rows[] = {
      {"a standard install's Path: the folder", false,
       [] { SetText(kAppPaths, u"Path", u"C:\\Program Files\\iTunes\\"); }, u"C:\\Program Files\\iTunes"},
      {"a Path with more folders", false, [] { SetText(kAppPaths, u"Path", u"C:\\iTunes;C:\\QuickTime"); },
       u"C:\\iTunes"},
      {"a path naming the program", false, [] { SetText(kAppPaths, u"path", u"D:\\Apps\\iTunes\\iTunes.exe"); },
       u"D:\\Apps\\iTunes"},
      {"no path value", false, [] { SetText(kAppPaths, u"", u"C:\\Program Files\\iTunes\\iTunes.exe"); }, u""},
      {"no key", false, [] {}, u""},
      {"Vista: the command up to the folder, its quote kept", true,
       [] { SetText(kOpenCommand, u"", u"\"C:\\Program Files\\iTunes\\iTunes.exe\" \"%1\""); },
       u"\"C:\\Program Files\\iTunes"},
      {"Vista: a command without the program", true, [] { SetText(kOpenCommand, u"", u"\"C:\\Tunes\\play.exe\""); },
       u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    platform::TestMachine machine;
    machine->Get<platform::Registry>().SetUserIsAdministrator(true);
    const Windows windows(row.vista);
    // Only keys are written and no iTunes is installed, so the folder is derived from text alone,
    // with no file behind it.
    row.keys();
    CITunesPlayerManager manager;
    EXPECT_EQ(manager.GetInstallDir().Str(), row.folder);
    // The program name does not depend on the keys and is the same even in the row with none.
    EXPECT_EQ(manager.GetExeName().Str(), u"iTunes.exe");
  }
}

// Without automation, being connected means no more than having a window, and the window title is
// the only source for the record.
TEST(MediaITPlayer, Version4_4IsKnownByItsWindowAndItsTitle) {
  platform::TestMachine machine;
  ITunesInstall install;
  install.version = 0x00040004;
  SimulatedITunes itunes(install);
  itunes.Install();
  CITunesPlayerManager manager;
  ASSERT_FALSE(manager.ComSupported());
  const std::vector<std::string> connect = {"MediaITPlayer: Connecting to iTunes\n", "MediaITPlayer: Done Connect\n"};

  // No window yet: the result is 1 and the state NotRunning, yet the traces are the same as for a
  // success. Only result and state tell the two apart.
  EXPECT_EQ(manager.Connect(), 1);
  EXPECT_EQ(manager.GetState(), CMediaControl::NotRunning);
  EXPECT_EQ(TakeTraces(machine), connect);

  ASSERT_TRUE(itunes.Start());
  players::Track track;
  track.title = u"Band - Song";
  itunes.Play(track);
  manager.SetPlayerWindow(itunes.MainWindow());
  EXPECT_EQ(manager.Connect(), 0);
  EXPECT_EQ(manager.GetState(), CMediaControl::Connected);
  EXPECT_EQ(TakeTraces(machine), connect);
  TrackInfo info;
  // Old values in the record show that Update clears the fields it cannot know. The whole "Band -
  // Song" goes into the title and is not split.
  info.artist = u"old";
  info.album = u"old";
  EXPECT_EQ(manager.Update(&info), 1);
  EXPECT_EQ(info.title.Str(), u"Band - Song");
  EXPECT_TRUE(info.artist.IsEmpty());
  EXPECT_TRUE(info.album.IsEmpty());
  // A null record is accepted and the result is still 1.
  EXPECT_EQ(manager.Update(nullptr), 1);

  manager.Disconnect();
  // Disconnect also drops the window, so a later Connect in this mode needs a new SetPlayerWindow.
  EXPECT_EQ(manager.GetPlayerWindow(), nullptr);
  EXPECT_EQ(manager.GetState(), CMediaControl::Disconnected);
  EXPECT_EQ(TakeTraces(machine), (std::vector<std::string>{"MediaITPlayer: Disconnecting from iTunes\n",
                                                           "MediaITPlayer: Disconnecting from iTunes done.\n"}));
  EXPECT_EQ(manager.NextTrack(), E_FAIL);
  EXPECT_EQ(manager.PreviousTrack(), E_FAIL);
}

TEST(MediaITPlayer, TheQuitRequestHoldsUntilCleared) {
  platform::TestMachine machine;
  // The request is a global flag. It is set here beforehand to show that constructing a manager
  // resets it.
  g_bITunesQuitRequested = 1;
  CITunesPlayerManager manager;
  EXPECT_EQ(manager.GetQuitRequested(), 0);  // a new manager starts without one
  manager.SetQuitRequested(1);
  EXPECT_EQ(manager.GetQuitRequested(), 1);
  // Read twice because reading must not clear the request: only SetQuitRequested(0) does.
  EXPECT_EQ(manager.GetQuitRequested(), 1);
  manager.SetQuitRequested(0);
  EXPECT_EQ(manager.GetQuitRequested(), 0);
}

TEST(MediaITPlayer, TheEventSinkAnswersAsADispatchInterfaceOfItsOwn) {
  platform::TestMachine machine;
  CComObject<CIiTunesEvents>* sink = nullptr;
  ASSERT_EQ(CComObject<CIiTunesEvents>::CreateInstance(&sink), S_OK);
  // CreateInstance hands out the object with a count of 0, so this first reference is what keeps
  // it alive until the last Release below.
  EXPECT_EQ(sink->AddRef(), 1u);
  IUnknown* unknown = sink->GetUnknown();
  for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &DIID__IiTunesEvents}) {
    void* answered = nullptr;
    EXPECT_EQ(unknown->QueryInterface(*iid, &answered), S_OK);
    // COM needs one identity for an object, and here the same pointer serves all three interfaces.
    // Each query raises the count to 2, and the Release brings it back to 1.
    EXPECT_EQ(answered, static_cast<IDispatch*>(sink));  // one identity
    EXPECT_EQ(static_cast<IUnknown*>(answered)->Release(), 1u);
  }
  // A pointer that is not null shows that a refused query sets it to null. The count of 5 and the
  // type info pointer below are filled beforehand for the same reason.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(unknown->QueryInterface(IID_IiTunes, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  IDispatch* dispatch = sink;
  UINT count = 5;
  EXPECT_EQ(dispatch->GetTypeInfoCount(nullptr), E_INVALIDARG);
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
  EXPECT_EQ(dispatch->GetTypeInfo(0, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
  LPOLESTR name = const_cast<LPOLESTR>(u"OnPlayerPlayEvent");
  DISPID id = 0;
  EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id), DISP_E_BADINDEX);
  // Without a manager every event is traced and passed over.
  DISPPARAMS noArguments{};
  // The events include 100, to show that a number the sink has no use for also gives S_OK.
  for (const DISPID event : {1, 6, 9, 100})
    EXPECT_EQ(dispatch->Invoke(event, GUID_NULL, 0, DISPATCH_METHOD, &noArguments, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(TakeTraces(machine), std::vector<std::string>(4, "Invoke Event\n"));
  EXPECT_EQ(g_bITunesQuitRequested, 0);
  // The last reference: 0 means no earlier query left one behind.
  EXPECT_EQ(sink->Release(), 0u);
}

}  // namespace

namespace {

// iTunes 4.5 installed and running, and its manager made after the installation.
class MediaITPlayerCom : public ::testing::Test {
 protected:
  // The manager is held by pointer so that it can be made after Install rather than together with
  // the members.
  MediaITPlayerCom() {
    itunes_.Install();
    manager_ = std::make_unique<CITunesPlayerManager>();
  }
  // The order matters: the manager gives back its references while iTunes is still there, then the
  // player ends, and only then is the apartment closed.
  ~MediaITPlayerCom() override {
    manager_.reset();
    itunes_.End();
    CoUninitialize();  // the managers' Connect leaves the apartment open
  }
  void ConnectToRunning() {
    ASSERT_TRUE(itunes_.Start());
    manager_->SetPlayerWindow(itunes_.MainWindow());
    ASSERT_EQ(manager_->Connect(), 0);
    // Drops the traces of connecting, so a test sees only its own.
    TakeTraces(machine_);
  }

  platform::TestMachine machine_;
  SimulatedITunes itunes_;
  std::unique_ptr<CITunesPlayerManager> manager_;
};

// Goes through Connect's steps in order: no window, no registered class, a failed creation, a
// creation without an object, then success. Each failure must end as NotRunning with nothing held,
// so that a later Connect can start over.
TEST_F(MediaITPlayerCom, ConnectMakesTheApplicationObjectAndItsEventConnectionOnlyForARunningPlayer) {
  ASSERT_TRUE(manager_->ComSupported());
  const std::string connecting = "MediaITPlayer: Connecting to iTunes\n";
  const std::string start = "MediaITPlayer: START:: CoCreateInstance on iTunes\n";
  const std::string end = "MediaITPlayer: END:: CoCreateInstance on iTunes\n";
  EXPECT_EQ(manager_->Connect(), 1);  // no player window: nothing is made
  EXPECT_EQ(TakeTraces(machine_), std::vector<std::string>{connecting});
  EXPECT_TRUE(itunes_.CommandLines().empty());

  {
    // An "iTunes" window while the application class is not registered.
    machine_->Get<platform::Registry>().SetUserIsAdministrator(true);
    const std::u16string server = u"SOFTWARE\\Classes\\CLSID\\{" + platform::GuidToText(CLSID_iTunesApp, true) + u"}";
    // Removes only the server entry, so creation has nothing to start although a window is found.
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, (server + u"\\LocalServer32").c_str()), ERROR_SUCCESS);
    // A window of iTunes' class from another simulated player gets Connect past its window check
    // and on to the creation.
    const auto window = StartPlayer(SimulatedITunes::kWindowClass);
    manager_->SetPlayerWindow(window->MainWindow());
    EXPECT_EQ(manager_->Connect(), 1);
    EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
    EXPECT_EQ(TakeTraces(machine_), (std::vector<std::string>{connecting, start, end}));
    EXPECT_TRUE(itunes_.CommandLines().empty());
    itunes_.Install();
  }

  ASSERT_TRUE(itunes_.Start());
  manager_->SetPlayerWindow(itunes_.MainWindow());
  for (const bool nullObject : {false, true}) {
    SCOPED_TRACE(nullObject ? "no object" : "a failed creation");
    // Success with a null object has to be treated like a failed creation, so checking the result
    // code alone is not enough.
    itunes_.SetActivation(nullObject ? S_OK : E_ACCESSDENIED, nullObject);
    EXPECT_EQ(manager_->Connect(), 1);
    EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
    EXPECT_EQ(TakeTraces(machine_), (std::vector<std::string>{connecting, start, end}));
    EXPECT_EQ(itunes_.HeldReferences(), 0);
    EXPECT_TRUE(itunes_.Advises().empty());
  }

  itunes_.SetActivation(S_OK);
  // Set before Connect, which plays it once the connection stands. A URL goes to OpenURL, while
  // "Jazz" below is found as a playlist and its first track is played.
  manager_->SetPendingMedia(u"http://radio.example/");
  EXPECT_EQ(manager_->Connect(), 0);
  EXPECT_EQ(manager_->GetState(), CMediaControl::Connected);
  EXPECT_EQ(TakeTraces(machine_), (std::vector<std::string>{connecting, start, end, "MediaITPlayer: Done Connect\n"}));
  EXPECT_EQ(itunes_.Connections(), 1u);
  EXPECT_EQ(itunes_.Calls(), std::vector<std::u16string>{u"OpenURL http://radio.example/"});

  // Its events reach the manager.
  EXPECT_EQ(manager_->GetQuitRequested(), 0);
  // The event goes from iTunes through the sink to the manager and sets the quit request there.
  itunes_.FireEvent(ITEventAboutToPromptUserToQuit);
  EXPECT_EQ(manager_->GetQuitRequested(), 1);
  EXPECT_EQ(TakeTraces(machine_), std::vector<std::string>{"Invoke Event\n"});
  EXPECT_EQ(manager_->Update(nullptr), 0);  // no track: the request holds through other calls
  EXPECT_EQ(manager_->GetQuitRequested(), 1);
  manager_->SetQuitRequested(0);
  EXPECT_EQ(manager_->GetQuitRequested(), 0);

  manager_->Disconnect();
  EXPECT_EQ(manager_->GetState(), CMediaControl::Disconnected);
  EXPECT_EQ(itunes_.Connections(), 0u);
  EXPECT_EQ(itunes_.Advises(), (std::vector<std::u16string>{u"Advise 1", u"Unadvise 1"}));
  // Both the application object and the connection source are released. A reference left here
  // would keep iTunes from seeing its client as gone.
  EXPECT_EQ(itunes_.HeldReferences(), 0);
  EXPECT_EQ(TakeTraces(machine_), (std::vector<std::string>{"MediaITPlayer: Disconnecting from iTunes\n",
                                                            "MediaITPlayer: Disconnecting from iTunes done.\n"}));
  EXPECT_EQ(manager_->OpenUrl(u"http://radio.example/"), E_FAIL);  // no application object left

  // A playlist name as the pending media; the manager let go of at its destruction.
  itunes_.SetLibraryPlaylists({u"Jazz"});
  manager_->SetPendingMedia(u"Jazz");
  // Connects again after the Disconnect without another SetPlayerWindow call.
  EXPECT_EQ(manager_->Connect(), 0);
  EXPECT_EQ(itunes_.Calls().back(), u"PlayFirstTrack Jazz");
  EXPECT_EQ(manager_->PlayPlaylist(u"Rock"), E_FAIL);
  EXPECT_EQ(itunes_.Connections(), 1u);
  EXPECT_EQ(itunes_.HeldReferences(), 2);  // the application object and the connection source
  // Destroying a connected manager must unadvise and release just as Disconnect does. The
  // connection ended is the second, hence "Unadvise 2".
  manager_.reset();
  EXPECT_EQ(itunes_.Connections(), 0u);
  EXPECT_EQ(itunes_.HeldReferences(), 0);
  EXPECT_EQ(itunes_.Advises().back(), u"Unadvise 2");
}

// The sink is counted separately and can outlive its manager, so it must lose its link to the
// manager when that is destroyed. Otherwise a late event would call into freed memory.
TEST_F(MediaITPlayerCom, AnEventAfterTheManagerIsGoneDoesNothing) {
  ConnectToRunning();
  // iTunes refuses the unadvise at the destruction, so its point keeps the sink.
  itunes_.FailMember(u"Unadvise", RPC_E_DISCONNECTED);
  manager_.reset();
  EXPECT_EQ(itunes_.HeldReferences(), 0);
  // The connection is still there although the manager holds no reference, so the events below do
  // reach the sink.
  ASSERT_EQ(itunes_.Connections(), 1u);
  TakeTraces(machine_);
  for (const DISPID event : {ITEventAboutToPromptUserToQuit, ITEventCOMCallsEnabled, ITEventQuitting})
    itunes_.FireEvent(event);
  // The quit event would have set this flag if it had gone through to a manager. The traces show
  // that the sink did receive it.
  EXPECT_EQ(g_bITunesQuitRequested, 0);
  EXPECT_EQ(TakeTraces(machine_), std::vector<std::string>(3, "Invoke Event\n"));
}

// Update fills the caller's record only when every read has succeeded, so a record is either
// wholly new or left as it was. The percentage is derived from the two times: 50 of 200 seconds is
// 25.
TEST_F(MediaITPlayerCom, UpdateReadsThePlayerAndItsTrackOrKeepsTheRecordWhenAReadFails) {
  ConnectToRunning();
  players::Track track;
  track.title = u"Song";
  track.artist = u"Band";
  track.album = u"Record";
  track.number = 4;
  track.length = 200;
  track.position = 50;
  itunes_.Play(track);
  TrackInfo info;
  EXPECT_EQ(manager_->Update(&info), 1);
  EXPECT_EQ(info.title.Str(), u"Song");
  EXPECT_EQ(info.artist.Str(), u"Band");
  EXPECT_EQ(info.album.Str(), u"Record");
  EXPECT_EQ(info.number, 4);
  EXPECT_EQ(info.duration, 200);
  EXPECT_EQ(info.durationText.Str(), u"03:20");
  EXPECT_EQ(info.position, 50);
  EXPECT_EQ(info.positionText.Str(), u"00:50");
  EXPECT_EQ(info.percent, 25);
  EXPECT_EQ(manager_->GetPlayState(), CMediaControl::Playing);
  EXPECT_TRUE(TakeTraces(machine_).empty());

  const struct {
    // The name of the call made to fail and the trace it causes. A failed position read is the one
    // that leaves no trace.
    const char16_t* member;
    const char* trace;
  } failures[] = {
      {u"PlayerPosition", nullptr},
      {u"PlayerState", "Error: could not get iTunes player state\n"},
      {u"CurrentTrack", "Error: could not get iTunes current track\n"},
      {u"Index", "Error: could not get iTunes index\n"},
      {u"Name", "Error: could not get iTunes track name\n"},
      {u"Artist", "Error: could not get iTunes artist name\n"},
      {u"Album", "Error: could not get iTunes album name\n"},
      {u"Duration", "Error: could not get iTunes song duration_\n"},
  };
  // The count with only the connection held. The track object fetched by Update must be released
  // on each failure path, or the count would stay above this.
  const int connected = itunes_.HeldReferences();
  for (const auto& failure : failures) {
    SCOPED_TRACE(std::string(failure.member, failure.member + std::char_traits<char16_t>::length(failure.member)));
    itunes_.FailMember(failure.member, E_FAIL);
    TrackInfo kept;
    kept.title = u"kept";
    const TrackInfo before = kept;
    EXPECT_EQ(manager_->Update(&kept), 0);
    EXPECT_EQ(kept, before);
    EXPECT_EQ(itunes_.HeldReferences(), connected);  // no track left held
    EXPECT_EQ(TakeTraces(machine_), failure.trace ? std::vector<std::string>{failure.trace} : std::vector<std::string>{});
    // Lets the call work again, so that in the next row only one read fails.
    itunes_.FailMember(failure.member, S_OK);
  }

  // The player state as iTunes gives it, with the position telling paused from stopped.
  const struct {
    // State 0 alone does not tell paused from stopped: at 12 seconds it is Paused and at 0
    // Stopped. The position does not matter for state 1, which is Playing even at 0, and a number
    // such as 7 is unknown.
    int state;
    double position;
    CMediaControl::PlayState expected;
  } states[] = {
      {0, 12, CMediaControl::Paused}, {0, 0, CMediaControl::Stopped},         {1, 0, CMediaControl::Playing},
      {2, 3, CMediaControl::FastForwarding}, {3, 3, CMediaControl::Rewinding}, {7, 3, CMediaControl::PlayStateUnknown},
  };
  for (const auto& row : states) {
    itunes_.SetPlayerState(row.state);
    itunes_.Seek(row.position);
    EXPECT_EQ(manager_->Update(&info), 1);
    EXPECT_EQ(manager_->GetPlayState(), row.expected) << row.state << " at " << row.position;
  }

  // A name that carries the artist.
  track.artist.clear();
  track.title = u"Band - Song";
  itunes_.Play(track);
  EXPECT_EQ(manager_->Update(&info), 1);
  EXPECT_EQ(info.artist.Str(), u"Band");
  EXPECT_EQ(info.title.Str(), u"Song");

  // iTunes switches automation off while it answers the state read: the next call is not made.
  TakeTraces(machine_);
  // The event arrives inside the call, while Update is still waiting for its answer. Update must
  // therefore check again before the next call, not just once at its start, and the order of the
  // traces shows that it does.
  itunes_.FireInside(u"PlayerState", ITEventCOMCallsDisabled);
  EXPECT_EQ(manager_->Update(&info), 0);
  EXPECT_EQ(TakeTraces(machine_),
            (std::vector<std::string>{"Invoke Event\n", "Error: COM for iTunes not enabled\n"}));
  itunes_.FireInside(u"PlayerState", 0);
  // Automation stays off until this event arrives, and without it the next Update would fail too.
  itunes_.FireEvent(ITEventCOMCallsEnabled);
  EXPECT_EQ(manager_->Update(&info), 1);
}

// The steps build on each other, because the manager remembers whether a scan is running. A second
// FastForward ends the scan with Pause and Play and returns E_FAIL even though playing resumes.
// Stop during a scan pauses first, but after Pause has ended the scan it sends only Stop.
TEST_F(MediaITPlayerCom, TransportScansOnceAndTheSecondRequestPlaysAgain) {
  EXPECT_EQ(manager_->Play(), E_FAIL);  // no application object yet
  ConnectToRunning();
  const struct {
    std::function<int()> command;
    int result;
    std::vector<std::u16string> calls;
  } steps[] = {
      {[&] { return manager_->FastForward(); }, 0, {u"FastForward"}},
      {[&] { return manager_->FastForward(); }, E_FAIL, {u"Pause", u"Play"}},
      {[&] { return manager_->Play(); }, 0, {u"Play"}},
      {[&] { return manager_->Rewind(); }, 0, {u"Rewind"}},
      {[&] { return manager_->Stop(); }, 0, {u"Pause", u"Stop"}},
      {[&] { return manager_->Rewind(); }, 0, {u"Rewind"}},
      {[&] { return manager_->Pause(); }, 0, {u"Pause"}},
      {[&] { return manager_->Stop(); }, 0, {u"Stop"}},
  };
  size_t seen = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].command(), steps[i].result);
    const auto calls = itunes_.Calls();
    // The call list keeps growing, so each step is compared with only the part added since the
    // last one.
    EXPECT_EQ(std::vector<std::u16string>(calls.begin() + static_cast<long>(seen), calls.end()), steps[i].calls);
    seen = calls.size();
  }
  itunes_.FailMember(u"Play", E_FAIL);
  EXPECT_EQ(manager_->Play(), E_FAIL);
  EXPECT_EQ(manager_->NextTrack(), E_FAIL);
  EXPECT_EQ(manager_->PreviousTrack(), E_FAIL);
}

TEST_F(MediaITPlayerCom, ShuffleRepeatAndTheCurrentPlaylistAndStream) {
  ConnectToRunning();
  EXPECT_EQ(manager_->ToggleShuffle(), E_FAIL);  // no current playlist
  EXPECT_EQ(manager_->ToggleRepeat(), E_FAIL);
  EXPECT_EQ(manager_->GetCurrentPlaylistName().Str(), u"");

  itunes_.SetCurrentPlaylist(players::ITunesPlaylist{u"Mix", VARIANT_FALSE, ITPlaylistRepeatModeOff});
  EXPECT_EQ(manager_->GetCurrentPlaylistName().Str(), u"Mix");
  EXPECT_EQ(manager_->ToggleShuffle(), 0);
  EXPECT_EQ(itunes_.CurrentPlaylist()->shuffle, VARIANT_TRUE);
  EXPECT_EQ(manager_->ToggleShuffle(), 0);
  EXPECT_EQ(itunes_.CurrentPlaylist()->shuffle, VARIANT_FALSE);
  // Repeat switches between All and Off and does not pass through One. Starting from One, as
  // below, it goes to Off.
  for (const ITPlaylistRepeatMode expected : {ITPlaylistRepeatModeAll, ITPlaylistRepeatModeOff}) {
    EXPECT_EQ(manager_->ToggleRepeat(), 0);
    EXPECT_EQ(itunes_.CurrentPlaylist()->repeat, expected);
  }
  itunes_.SetCurrentPlaylist(players::ITunesPlaylist{u"Mix", VARIANT_FALSE, ITPlaylistRepeatModeOne});
  EXPECT_EQ(manager_->ToggleRepeat(), 0);
  EXPECT_EQ(itunes_.CurrentPlaylist()->repeat, ITPlaylistRepeatModeOff);

  players::Track track;
  track.title = u"Song";
  itunes_.Play(track);
  TakeTraces(machine_);
  // A track without a URL gives an empty result and its own trace, different from the one when the
  // track itself cannot be read. The caller sees an empty string in both cases.
  EXPECT_EQ(manager_->GetCurrentStreamUrl().Str(), u"");
  EXPECT_EQ(TakeTraces(machine_), std::vector<std::string>{"Error: could not get iTunes current URL\n"});
  track.streamUrl = u"http://radio.example/stream";
  itunes_.Play(track);
  EXPECT_EQ(manager_->GetCurrentStreamUrl().Str(), u"http://radio.example/stream");
  itunes_.FailMember(u"CurrentTrack", E_FAIL);
  EXPECT_EQ(manager_->GetCurrentStreamUrl().Str(), u"");
  EXPECT_EQ(TakeTraces(machine_), std::vector<std::string>{"Error: could not get iTunes track\n"});
}

// The application object already exists when the event connection fails, so Connect has to undo
// that part. It returns the failing call's own code, not the 1 it gives when the player is not
// running.
TEST_F(MediaITPlayerCom, AFailedAdviseEndsDisconnectedHoldingNothing) {
  ASSERT_TRUE(itunes_.Start());
  for (const auto& [member, failure] : {std::pair{u"FindConnectionPoint", CONNECT_E_NOCONNECTION},
                                        std::pair{u"Advise", CONNECT_E_CANNOTCONNECT}}) {
    SCOPED_TRACE(failure);
    manager_->SetPlayerWindow(itunes_.MainWindow());
    // The round before ended as Disconnected, so window and state are put back to what a first
    // Connect meets.
    manager_->SetState(CMediaControl::NotRunning);
    itunes_.FailMember(member, failure);
    EXPECT_EQ(manager_->Connect(), failure);
    EXPECT_EQ(manager_->GetState(), CMediaControl::Disconnected);
    EXPECT_EQ(itunes_.Connections(), 0u);
    EXPECT_EQ(itunes_.HeldReferences(), 0);
    EXPECT_EQ(manager_->Play(), E_FAIL);  // the application object went too
    itunes_.FailMember(member, S_OK);
  }
  // Neither round got as far as a recorded connection or a call to the player.
  EXPECT_TRUE(itunes_.Advises().empty());
  EXPECT_TRUE(itunes_.Calls().empty());
}

// The manager learns that the server is gone only from a call that fails, and then lets go of what
// it holds. As the window is gone too, the state moves on to NotRunning, from which a new
// connection is possible.
TEST_F(MediaITPlayerCom, AServerGoneDisconnectsAndNotRunningOnceItsWindowIsGone) {
  ConnectToRunning();
  players::Track track;
  track.title = u"Song";
  itunes_.Play(track);
  TrackInfo info;
  EXPECT_EQ(manager_->Update(&info), 1);
  itunes_.Crash();
  EXPECT_EQ(manager_->Update(&info), 0);
  EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
  EXPECT_EQ(itunes_.Connections(), 0u);

  // Restarted, the next connection reaches the new iTunes.
  ConnectToRunning();
  itunes_.Play(track);
  EXPECT_EQ(manager_->Update(&info), 1);
  EXPECT_EQ(manager_->GetState(), CMediaControl::Connected);

  // A normal quit: the first use after its announcement lets go.
  const size_t starts = itunes_.CommandLines().size();
  itunes_.Quit();
  EXPECT_EQ(manager_->Play(), E_FAIL);
  EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
  EXPECT_EQ(itunes_.CommandLines().size(), starts);  // not started again by activation
}

// iTunes 4.5 as the panel's 100 ms tick meets it through the media processor.
class MediaITPlayerPoll : public ::testing::Test {
 protected:
  // On a manual clock time passes only when a test advances it, so the ticks are free of the
  // poll's time limits unless a test asks for them.
  MediaITPlayerPoll() {
    machine_->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::Manual);
    machine_->Get<platform::MachineClock>().SetUptime(std::chrono::hours(1));
    itunes_.Install();
    processor_ = std::make_unique<MediaProcessor>();
    // The manager comes from the processor and is not deleted here. It may be used only while the
    // processor lives.
    manager_ = processor_->FindPlayerByName(u"iTunes 4.5+");
    track_.title = u"Song";
    track_.artist = u"Band";
    track_.length = 100;
  }
  // The same order as in the other fixture: first the holder of the references, then iTunes, then
  // the apartment.
  ~MediaITPlayerPoll() override {
    processor_.reset();
    itunes_.End();
    CoUninitialize();
  }

  // The tick as far as the media goes: the player in front, and when there is one the poll and
  // its record filled; then the states refreshed. The record's title.
  std::u16string Tick() {
    // Starts empty on each tick, so an empty title means that no player was in front or that the
    // update failed.
    TrackInfo info;
    if (CMediaControl* active = processor_->ChooseActivePlayer(); active != nullptr) {
      // Polling comes before processing, because the poll is what connects. That way a newly found
      // iTunes gives its title within the same tick.
      processor_->PollPlayers();
      processor_->ProcessPlayer(info, active);
    }
    processor_->RefreshStates();
    return info.title.Str();
  }
  void StartPlaying() {
    ASSERT_TRUE(itunes_.Start());
    itunes_.Play(track_);
  }

  platform::TestMachine machine_;
  SimulatedITunes itunes_;
  std::unique_ptr<MediaProcessor> processor_;
  CMediaControl* manager_ = nullptr;
  players::Track track_;
};

// The two rounds differ in when the failure shows. A crash inside the update is noticed in that
// same tick, while one between ticks is noticed only when the next update uses the old object. In
// both, one update is lost and the tick after it connects to the new iTunes.
TEST_F(MediaITPlayerPoll, ACrashedITunesIsLetGoAndTheRestartedOneConnected) {
  for (const bool duringUpdate : {false, true}) {
    SCOPED_TRACE(duringUpdate ? "crashed inside the update" : "crashed between ticks");
    StartPlaying();
    EXPECT_EQ(Tick(), u"Song");
    ASSERT_EQ(manager_->GetState(), CMediaControl::Connected);
    if (duringUpdate) {
      itunes_.CrashInside(u"PlayerPosition");
      EXPECT_EQ(Tick(), u"");  // the one update that fails
      // Clears the scripted crash, or the restarted iTunes would crash at its first position read
      // as well.
      itunes_.CrashInside(u"");
    } else {
      itunes_.Crash();
    }
    // Waits for the process to be gone, so that the next tick finds no window.
    ASSERT_TRUE(itunes_.WaitUntilEnded(INFINITE));
    EXPECT_EQ(Tick(), u"");  // no player in front: nothing polled
    StartPlaying();
    if (!duringUpdate) {
      EXPECT_EQ(Tick(), u"");  // the one update that fails, on the old object
    }
    EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
    EXPECT_EQ(itunes_.HeldReferences(), 0);
    EXPECT_EQ(Tick(), u"Song");  // the next poll reaches the new iTunes
    EXPECT_EQ(manager_->GetState(), CMediaControl::Connected);
    EXPECT_EQ(itunes_.Connections(), 1u);
    // Brings the state back to NotRunning for the second round. The tick is needed because
    // Disconnect alone leaves it Disconnected until the states are refreshed without a window.
    manager_->Disconnect();
    itunes_.End();
    Tick();
    ASSERT_EQ(manager_->GetState(), CMediaControl::NotRunning);
  }
}

// Disconnected and NotRunning differ here in what the poll may do. While the window of the
// quitting iTunes remains, the state stays Disconnected and no connection is tried, as creating
// the object then could start iTunes again.
TEST_F(MediaITPlayerPoll, AQuittingITunesIsLetGoAndNotStartedAgainWhileItsWindowRemains) {
  StartPlaying();
  EXPECT_EQ(Tick(), u"Song");
  const size_t starts = itunes_.CommandLines().size();
  itunes_.FireEvent(ITEventQuitting);
  EXPECT_EQ(Tick(), u"");  // the first use after the announcement lets go
  EXPECT_EQ(manager_->GetState(), CMediaControl::Disconnected);
  EXPECT_EQ(itunes_.Connections(), 0u);
  EXPECT_EQ(itunes_.HeldReferences(), 0);
  for (int tick = 0; tick < 3; ++tick) {  // its window stays past the ten seconds of the poll
    // Three steps of 6 seconds make 18, so the ten seconds pass within the loop.
    machine_->Get<platform::MachineClock>().Advance(std::chrono::seconds(6));
    Tick();
    EXPECT_EQ(manager_->GetState(), CMediaControl::Disconnected);
  }
  EXPECT_EQ(itunes_.CommandLines().size(), starts);  // never activated meanwhile
  // One Advise and one Unadvise from the first connection, so no new connection was made in the
  // loop.
  EXPECT_EQ(itunes_.Advises().size(), 2u);

  itunes_.Quit();
  // With the window gone, this refresh moves the state to NotRunning, and the next tick can
  // connect again.
  Tick();
  EXPECT_EQ(manager_->GetState(), CMediaControl::NotRunning);
  StartPlaying();
  EXPECT_EQ(Tick(), u"Song");
  EXPECT_EQ(manager_->GetState(), CMediaControl::Connected);
}

}  // namespace
