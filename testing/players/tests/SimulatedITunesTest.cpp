/*
 * Checks the simulated iTunes through the COM, registry, process and window calls a client would
 * make. The fixture gives each test its own machine with COM initialized; the test then installs a
 * player, activates its application object and compares the answers with the state it set.
 * EventSink records events in order of arrival, which lets a test check when an event comes
 * relative to a call. Call logs, connection counts and reference counts build up over a test, so
 * its steps depend on the ones before them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "atl/atlcom.h"
#include "platform/machine/TestMachine.h"
#include "testing/players/SimulatedITunes.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/resources.h"
#include "win/user.h"

namespace {

using players::ITunesInstall;
using players::SimulatedITunes;

// Takes over the BSTR: it is freed here, so the caller must not use it again.
std::u16string Take(BSTR text) {
  std::u16string taken(text, SysStringLen(text));
  SysFreeString(text);
  return taken;
}

// A key's values as text, in the order RegEnumValueW gives them; none when it does not open.
std::vector<std::pair<std::u16string, std::u16string>> Values(const char16_t* subKey) {
  std::vector<std::pair<std::u16string, std::u16string>> values;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD index = 0;; ++index) {
    WCHAR name[256] = {};
    BYTE data[1024] = {};
    // Both lengths are changed by the call, so they are set again for each value. The size holds
    // back one WCHAR of the zeroed buffer, so the text ends in a null even if the stored data does
    // not.
    DWORD nameLength = 256, size = sizeof(data) - sizeof(WCHAR), type = 0;
    // Any failure ends the list: the normal end of the values, but also a value too large for
    // these buffers.
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    values.emplace_back(std::u16string(name, nameLength), std::u16string(reinterpret_cast<const char16_t*>(data)));
  }
  RegCloseKey(key);
  return values;
}

// Keeps the id of each event it receives. The map answers the event interface's id with the same
// IDispatch, so a query for either one succeeds.
class EventSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  BEGIN_COM_MAP(EventSink)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(DIID__IiTunesEvents, IDispatch)
  END_COM_MAP()

  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  // Events arrive by DISPID through Invoke, so type information and name lookup are not needed.
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    events.push_back(member);
    return S_OK;
  }
  std::vector<DISPID> events;
};

class SimulatedITunesTest : public ::testing::Test {
 protected:
  // Exactly S_OK: S_FALSE would mean that COM was already initialized on this thread, left over
  // from something earlier.
  SimulatedITunesTest() { EXPECT_EQ(CoInitialize(nullptr), S_OK); }
  ~SimulatedITunesTest() override { CoUninitialize(); }

  HRESULT Activate(CComPtr<IiTunes>& application) {
    // Asks for a local server, so the object comes from the player's program and not from a
    // library loaded into the test.
    return application.CoCreateInstance(CLSID_iTunesApp, nullptr, CLSCTX_LOCAL_SERVER);
  }

  // As a member it exists before the constructor body calls CoInitialize, and it is destroyed only
  // after CoUninitialize.
  platform::TestMachine machine_;
};

TEST_F(SimulatedITunesTest, InstalledWithThePiecesTheTestChooses) {
  using Texts = std::vector<std::pair<std::u16string, std::u16string>>;
  const char16_t* appPaths = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\itunes.exe";
  const char16_t* openCommand = u"SOFTWARE\\Classes\\Applications\\iTunes.exe\\shell\\open\\command";
  {
    // Without its keys and its class, its program file still starts it.
    ITunesInstall bare;
    bare.executable = u"C:\\Tunes\\iTunes.exe";
    bare.appPaths = bare.openCommand = bare.comClass = false;
    SimulatedITunes itunes(bare);
    itunes.Install();
    CComPtr<IiTunes> application;
    // The program file alone is not enough for COM, which finds a server by its registered class.
    EXPECT_EQ(Activate(application), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(Values(appPaths).empty());
    EXPECT_TRUE(Values(openCommand).empty());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into its command line, so it gets a modifiable string and not a
    // literal.
    std::u16string line = u"C:\\Tunes\\iTunes.exe";
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    EXPECT_EQ(FindWindowW(SimulatedITunes::kWindowClass, nullptr), itunes.MainWindow());
    // Both handles belong to the caller. Closing them does not end the program.
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
  }
  ITunesInstall install;
  // Puts Path ahead of the default value in the enumeration, so the order of the two expected
  // pairs below is part of the check.
  install.pathFirst = true;
  // Major version in the high word, minor in the low word: 4.4.
  install.version = 0x00040004;
  SimulatedITunes itunes(install);
  itunes.Install();
  EXPECT_EQ(Values(appPaths),
            (Texts{{u"Path", u"C:\\Program Files\\iTunes\\"}, {u"", u"C:\\Program Files\\iTunes\\iTunes.exe"}}));
  EXPECT_EQ(Values(openCommand), (Texts{{u"", u"\"C:\\Program Files\\iTunes\\iTunes.exe\" \"%1\""}}));
  DWORD ignored = 0;
  std::vector<BYTE> version(GetFileVersionInfoSizeW(u"C:\\Program Files\\iTunes\\iTunes.exe", &ignored));
  ASSERT_TRUE(GetFileVersionInfoW(u"C:\\Program Files\\iTunes\\iTunes.exe", 0, static_cast<DWORD>(version.size()),
                                  version.data()));
  // VerQueryValueW makes this point into the version buffer, so the buffer must outlive it.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(version.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &size));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00040004u);
  CComPtr<IiTunes> application;
  EXPECT_EQ(Activate(application), S_OK);
}

TEST_F(SimulatedITunesTest, InstalledWithoutItsProgramFileItNeverStarts) {
  // Its keys and class name a program file that is not there.
  ITunesInstall install;
  install.programFile = false;
  SimulatedITunes itunes(install);
  itunes.Install();
  EXPECT_EQ(Values(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\itunes.exe").at(0),
            (std::pair<std::u16string, std::u16string>{u"", install.executable}));
  DWORD ignored = 0;
  // A size of 0 is how this function reports failure, here because there is no file to read.
  EXPECT_EQ(GetFileVersionInfoSizeW(install.executable.c_str(), &ignored), 0u);
  CComPtr<IiTunes> application;
  // Any failure code will do; the test does not fix which one.
  EXPECT_TRUE(FAILED(Activate(application)));
  EXPECT_EQ(application, nullptr);
  // The failed activation must not leave a started program or a recorded command line behind.
  EXPECT_FALSE(itunes.Running());
  EXPECT_TRUE(itunes.CommandLines().empty());
}

// One long scenario: the log and the reference counts at its end cover all the steps before, so an
// added write or an extra held pointer changes the expected values.
TEST_F(SimulatedITunesTest, ItsObjectsAnswerFromItsStateAndLogTheWrites) {
  SimulatedITunes itunes;
  itunes.Install();
  CComPtr<IiTunes> application;
  ASSERT_EQ(Activate(application), S_OK);
  ASSERT_TRUE(itunes.Running());
  // COM adds -Embedding when it starts a local server, so this shows that activation started the
  // program.
  EXPECT_EQ(itunes.CommandLines().at(0), u"\"C:\\Program Files\\iTunes\\iTunes.exe\" -Embedding");

  players::Track track;
  track.title = u"Song";
  track.artist = u"Band";
  track.album = u"Record";
  track.number = 4;
  track.length = 215;
  track.position = 12;
  itunes.Play(track);
  EXPECT_EQ(itunes.Title(), u"Song");
  long position = 0;
  ITPlayerState state = ITPlayerStateStopped;
  EXPECT_EQ(application->get_PlayerPosition(&position), S_OK);
  EXPECT_EQ(position, 12);
  EXPECT_EQ(application->get_PlayerState(&state), S_OK);
  EXPECT_EQ(state, ITPlayerStatePlaying);
  // A raw number replaces the state that playback gave and reaches the client unchanged.
  itunes.SetPlayerState(7);
  EXPECT_EQ(application->get_PlayerState(&state), S_OK);
  EXPECT_EQ(static_cast<int>(state), 7);

  CComPtr<IITTrack> current;
  ASSERT_EQ(application->get_CurrentTrack(&current), S_OK);
  ASSERT_NE(current, nullptr);
  long index = 0, duration = 0;
  BSTR name = nullptr, artist = nullptr, album = nullptr;
  EXPECT_EQ(current->get_Index(&index), S_OK);
  EXPECT_EQ(current->get_Name(&name), S_OK);
  EXPECT_EQ(current->get_Artist(&artist), S_OK);
  EXPECT_EQ(current->get_Album(&album), S_OK);
  EXPECT_EQ(current->get_Duration(&duration), S_OK);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(Take(name), u"Song");
  EXPECT_EQ(Take(artist), u"Band");
  EXPECT_EQ(Take(album), u"Record");
  EXPECT_EQ(duration, 215);
  // This track has no stream URL, so it must not offer the URL interface.
  CComPtr<IITURLTrack> url;
  EXPECT_EQ(current->QueryInterface(IID_IITURLTrack, reinterpret_cast<void**>(&url)), E_NOINTERFACE);

  track.streamUrl = u"http://radio.example/stream";
  itunes.Play(track);
  // Taking the address of a CComPtr requires it to be empty, or the old reference would be lost.
  // The earlier track is therefore released first.
  current.Release();
  ASSERT_EQ(application->get_CurrentTrack(&current), S_OK);
  ASSERT_EQ(current->QueryInterface(IID_IITURLTrack, reinterpret_cast<void**>(&url)), S_OK);
  BSTR stream = nullptr;
  EXPECT_EQ(url->get_URL(&stream), S_OK);
  EXPECT_EQ(Take(stream), u"http://radio.example/stream");
  itunes.SetNoCurrentTrack(true);
  current.Release();
  // Having no current track is a success with a null pointer, so a client has to test the pointer
  // as well as the result.
  EXPECT_EQ(application->get_CurrentTrack(&current), S_OK);
  EXPECT_EQ(current, nullptr);

  // Library playlists by name, the current playlist's settings and the transport, logged.
  itunes.SetLibraryPlaylists({u"Jazz"});
  CComPtr<IITSource> library;
  CComPtr<IITPlaylistCollection> playlists;
  ASSERT_EQ(application->get_LibrarySource(&library), S_OK);
  ASSERT_EQ(library->get_Playlists(&playlists), S_OK);
  CComPtr<IITPlaylist> found;
  // The caller makes and frees the BSTR. An unknown name gives S_OK with a null playlist, not an
  // error.
  BSTR wanted = SysAllocString(u"Rock");
  EXPECT_EQ(playlists->get_ItemByName(wanted, &found), S_OK);
  EXPECT_EQ(found, nullptr);
  SysFreeString(wanted);
  wanted = SysAllocString(u"Jazz");
  ASSERT_EQ(playlists->get_ItemByName(wanted, &found), S_OK);
  SysFreeString(wanted);
  ASSERT_NE(found, nullptr);
  // Becomes the first entry of the log checked below, together with the playlist's name.
  EXPECT_EQ(found->PlayFirstTrack(), S_OK);

  CComPtr<IITPlaylist> playing;
  EXPECT_EQ(application->get_CurrentPlaylist(&playing), S_OK);
  EXPECT_EQ(playing, nullptr);
  itunes.SetCurrentPlaylist(players::ITunesPlaylist{u"Mix", VARIANT_TRUE, ITPlaylistRepeatModeOne});
  ASSERT_EQ(application->get_CurrentPlaylist(&playing), S_OK);
  VARIANT_BOOL shuffle = VARIANT_FALSE;
  ITPlaylistRepeatMode repeat = ITPlaylistRepeatModeOff;
  EXPECT_EQ(playing->get_Shuffle(&shuffle), S_OK);
  EXPECT_EQ(shuffle, VARIANT_TRUE);
  EXPECT_EQ(playing->get_SongRepeat(&repeat), S_OK);
  EXPECT_EQ(repeat, ITPlaylistRepeatModeOne);
  // The writes reach the player's own playlist and are logged as numbers: VARIANT_FALSE as 0,
  // ITPlaylistRepeatModeAll as 2.
  EXPECT_EQ(playing->put_Shuffle(VARIANT_FALSE), S_OK);
  EXPECT_EQ(playing->put_SongRepeat(ITPlaylistRepeatModeAll), S_OK);
  EXPECT_EQ(itunes.CurrentPlaylist()->shuffle, VARIANT_FALSE);
  EXPECT_EQ(itunes.CurrentPlaylist()->repeat, ITPlaylistRepeatModeAll);

  BSTR radio = SysAllocString(u"http://radio.example/");
  EXPECT_EQ(application->OpenURL(radio), S_OK);
  SysFreeString(radio);
  // Member pointers let one loop make the calls in the order the log expects. The smart pointer is
  // dereferenced first, because the member belongs to the interface and not to CComPtr.
  for (auto command : {&IiTunes::Play, &IiTunes::Pause, &IiTunes::Stop, &IiTunes::FastForward, &IiTunes::Rewind})
    EXPECT_EQ(((*application).*command)(), S_OK);
  // A failing member changes nothing.
  itunes.FailMember(u"Play", E_FAIL);
  EXPECT_EQ(application->Play(), E_FAIL);
  itunes.FailMember(u"PlayerPosition", 0x80010105);
  EXPECT_EQ(application->get_PlayerPosition(&position), static_cast<HRESULT>(0x80010105));
  // Reads leave no entry, and neither does the failed Play, so Play appears once, from the loop.
  EXPECT_EQ(itunes.Calls(), (std::vector<std::u16string>{u"PlayFirstTrack Jazz", u"Shuffle 0", u"SongRepeat 2",
                                                          u"OpenURL http://radio.example/", u"Play", u"Pause", u"Stop",
                                                          u"FastForward", u"Rewind"}));

  // Every reference it handed out counts until released: the application, the stream's track
  // (as its URL interface), the source, the collection and the two playlists; then the
  // application's container, its event point and the point's container.
  EXPECT_EQ(itunes.HeldReferences(), 6);
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(application->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  CComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IiTunesEvents, &point), S_OK);
  CComPtr<IConnectionPointContainer> back;
  ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(itunes.HeldReferences(), 9);
  // Released by hand so that the count can be checked at zero inside the test, before the CComPtr
  // destructors run. The pointer current is already null and needs no release.
  back.Release();
  point.Release();
  container.Release();
  playing.Release();
  found.Release();
  playlists.Release();
  library.Release();
  url.Release();
  application.Release();
  EXPECT_EQ(itunes.HeldReferences(), 0);
}

TEST_F(SimulatedITunesTest, EventsGoToTheAdvisedSinksAtOnceOrInsideACallAndQuittingEndsIt) {
  SimulatedITunes itunes;
  itunes.Install();
  itunes.SetActivation(E_ACCESSDENIED);
  CComPtr<IiTunes> application;
  EXPECT_EQ(Activate(application), E_ACCESSDENIED);
  // With the second argument true, activation reports success but hands out no object.
  itunes.SetActivation(S_OK, true);
  EXPECT_EQ(Activate(application), S_OK);
  EXPECT_EQ(application, nullptr);
  itunes.SetActivation(S_OK);
  ASSERT_EQ(Activate(application), S_OK);

  CComObject<EventSink>* sink = nullptr;
  ASSERT_EQ(CComObject<EventSink>::CreateInstance(&sink), S_OK);
  // CreateInstance returns the sink with a reference count of 0. The holder takes the first
  // reference, or a later AddRef and Release pair would delete the sink.
  CComPtr<IUnknown> holder(sink->GetUnknown());
  DWORD cookie = 0;
  ASSERT_EQ(AtlAdvise(application, sink->GetUnknown(), DIID__IiTunesEvents, &cookie), S_OK);
  EXPECT_EQ(itunes.Connections(), 1u);

  // Advise and unadvise are logged with their cookies; either can fail as a member.
  const HRESULT rejected = static_cast<HRESULT>(0x80010001u);  // RPC_E_CALL_REJECTED
  itunes.FailMember(u"Unadvise", rejected);
  // A rejected Unadvise must leave the connection in place, so the count stays at 1 and the same
  // cookie works later.
  EXPECT_EQ(AtlUnadvise(application, DIID__IiTunesEvents, cookie), rejected);
  EXPECT_EQ(itunes.Connections(), 1u);
  itunes.FailMember(u"Unadvise", S_OK);
  // No connection has this cookie, so the call fails without touching the real one.
  EXPECT_EQ(AtlUnadvise(application, DIID__IiTunesEvents, cookie + 1), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(AtlUnadvise(application, DIID__IiTunesEvents, cookie), S_OK);
  EXPECT_EQ(itunes.Connections(), 0u);
  // AtlAdvise first finds the connection point and then advises on it. Either step can refuse, and
  // its error comes back unchanged; each failure is cleared before the next round.
  for (const char16_t* member : {u"FindConnectionPoint", u"Advise"}) {
    itunes.FailMember(member, CONNECT_E_CANNOTCONNECT);
    DWORD refused = 0;
    EXPECT_EQ(AtlAdvise(application, sink->GetUnknown(), DIID__IiTunesEvents, &refused), CONNECT_E_CANNOTCONNECT);
    itunes.FailMember(member, S_OK);
  }
  ASSERT_EQ(AtlAdvise(application, sink->GetUnknown(), DIID__IiTunesEvents, &cookie), S_OK);
  // The second connection's cookie is not assumed, so the expected text is built from the value
  // received. The failed attempts in between leave no entry.
  const auto number = [](DWORD value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  };
  EXPECT_EQ(itunes.Advises(), (std::vector<std::u16string>{u"Advise 1", u"Unadvise 1", u"Advise " + number(cookie)}));
  EXPECT_EQ(itunes.Connections(), 1u);

  itunes.FireEvent(ITEventAboutToPromptUserToQuit);
  EXPECT_EQ(sink->events, std::vector<DISPID>{ITEventAboutToPromptUserToQuit});
  // Fired from inside the state read: the sink has it before the read returns.
  itunes.FireInside(u"PlayerState", ITEventCOMCallsDisabled);
  ITPlayerState state = ITPlayerStatePlaying;
  EXPECT_EQ(application->get_PlayerState(&state), S_OK);
  EXPECT_EQ(sink->events.back(), ITEventCOMCallsDisabled);

  // The sink is still connected here, so it hears of the quit before the program is gone.
  itunes.Quit();
  EXPECT_EQ(sink->events.back(), ITEventQuitting);
  EXPECT_FALSE(itunes.Running());
  // The client's pointer outlives the program, and a call through it fails with an RPC error.
  EXPECT_EQ(application->Play(), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
  // Three in all: the prompt to quit, the disabled calls and the quit itself. The failed Play
  // added none.
  EXPECT_EQ(sink->events.size(), 3u);
}

TEST_F(SimulatedITunesTest, ACrashInsideACallFailsItAndSendsNoEvent) {
  SimulatedITunes itunes;
  itunes.Install();
  CComPtr<IiTunes> application;
  ASSERT_EQ(Activate(application), S_OK);
  CComObject<EventSink>* sink = nullptr;
  ASSERT_EQ(CComObject<EventSink>::CreateInstance(&sink), S_OK);
  CComPtr<IUnknown> holder(sink->GetUnknown());
  DWORD cookie = 0;
  ASSERT_EQ(AtlAdvise(application, sink->GetUnknown(), DIID__IiTunesEvents, &cookie), S_OK);

  itunes.CrashInside(u"CurrentTrack");
  CComPtr<IITTrack> track;
  // The server dies during this call, so it reports a failed call. The Unadvise below starts when
  // the server is already gone and reports it as unavailable.
  EXPECT_EQ(application->get_CurrentTrack(&track), HRESULT_FROM_WIN32(RPC_S_CALL_FAILED));
  // A failed call does not prove that the program has finished ending, so the test waits before it
  // looks at the outcome.
  EXPECT_TRUE(itunes.WaitUntilEnded(INFINITE));
  EXPECT_TRUE(itunes.Crashed());
  // Unlike Quit, a crash gives the sink no quitting event; a client learns of it only from failing
  // calls.
  EXPECT_TRUE(sink->events.empty());
  EXPECT_EQ(AtlUnadvise(application, DIID__IiTunesEvents, cookie), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));

  // Started again by activation, it serves a new application object.
  itunes.CrashInside(u"");
  CComPtr<IiTunes> again;
  ASSERT_EQ(Activate(again), S_OK);
  // The old pointer is still held, so its address cannot be reused, and different addresses do
  // mean different objects.
  EXPECT_NE(again.p, application.p);
  EXPECT_EQ(again->Play(), S_OK);
}

}  // namespace
