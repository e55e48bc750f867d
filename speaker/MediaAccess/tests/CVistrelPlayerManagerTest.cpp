/*
 * Drives CVistrelPlayerManager against a simulated Vistrel that records each call made to its
 * object and can be told to fail, crash or send messages at a chosen step. The tests cover the
 * interface's table, then connecting and disconnecting with the manager's own hidden window, the
 * reading of track times, and the updates that fill the record. Most expectations compare the
 * exact list of calls, so the order and number of property reads are part of what is fixed.
 * Connect and Update each make the player's object anew and release it before they return, which
 * the live object count checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComApartments.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "speaker/MediaAccess/CVistrelPlayerManager.h"
#include "speaker/MediaAccess/tests/TestPlayers.h"
#include "speaker/Util/RadioStationUtil.h"
#include "testing/players/SimulatedVistrel.h"
#include "win/ole2.h"
#include "win/time.h"
#include "win/user.h"

namespace {

using players::SimulatedVistrel;
using Step = SimulatedVistrel::Step;
using Calls = std::vector<std::u16string>;
using Lines = std::vector<std::string>;

// Vistrel is told this same name, so it serves both to find the manager's window and to check the
// SetNotifyClass call.
constexpr const char16_t* kHiddenClass = u"CVistrelPlayerManager";

// A machine with Vistrel installed (or not) and a manager made on it; the manager's COM
// initialisation is balanced when it goes.
class VistrelSession {
 public:
  // Vistrel is installed before the manager is made, so the manager never sees the installation
  // change.
  explicit VistrelSession(bool installed = true) {
    if (installed) vistrel.Install();
    manager = std::make_unique<CVistrelPlayerManager>();
  }
  // The manager goes first, while the player and COM are still there for its clean-up.
  // CoUninitialize comes last and balances the initialisation made by the manager, so a test must
  // not balance it again.
  ~VistrelSession() {
    manager.reset();
    vistrel.End();
    CoUninitialize();
  }
  Lines TakeTraces() { return ::TakeTraces(machine); }
  // The player's calls since the last look.
  Calls TakeCalls() {
    // The list is copied before it is cleared, so each look returns only the calls made since the
    // one before.
    const Calls calls = vistrel.Calls();
    vistrel.ClearCalls();
    return calls;
  }
  // The length is in seconds, so 205 is 3:25. The default number 4 appears in the record as 5,
  // because an update adds one to the number it reads.
  void Play(double length, int number = 4) {
    players::Track track;
    track.title = u"Song";
    track.artist = u"Band";
    track.album = u"Record";
    track.number = number;
    track.length = length;
    vistrel.Play(track);
  }
  // Unsigned subtraction gives the right span even if the tick count wraps in between.
  DWORD Elapsed(DWORD since) const { return GetTickCount() - since; }

  // Declared first, the machine is built before the player and the manager and destroyed after
  // them.
  platform::TestMachine machine;
  SimulatedVistrel vistrel;
  std::unique_ptr<CVistrelPlayerManager> manager;
};

// Windows of the hidden class, in Z order.
std::vector<HWND> HiddenWindows() {
  // Each search continues behind the window found last, so the list holds every top-level window
  // of the class and a second one made by mistake would show.
  std::vector<HWND> windows;
  for (HWND window = FindWindowW(kHiddenClass, nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, kHiddenClass, nullptr))
    windows.push_back(window);
  return windows;
}

Calls Reads(std::initializer_list<const char16_t*> names) {
  Calls calls;
  for (const char16_t* name : names) calls.push_back(std::u16string(u"GetProperty ") + name);
  return calls;
}

// Calling by position ties the test to the layout itself: a virtual function added to
// IVistrelPlayer, removed or moved would shift places 9 and 10 and break calls to the real object.
TEST(VistrelInterfaces, SlotsNineAndTenOfThePlayersTableAreTheClassNameAndThePropertyRead) {
  VistrelSession session;
  ASSERT_TRUE(session.vistrel.Start());
  session.Play(205);
  CComPtr<IUnknown> unknown;
  ASSERT_EQ(CoCreateInstance(CLSID_VistrelPlayer, nullptr, 0x17, IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  CComPtr<IVistrelPlayer> player;
  ASSERT_EQ(unknown->QueryInterface(IID_IVistrelPlayer, reinterpret_cast<void**>(&player)), S_OK);

  // Called as a C client does: the object's table by position, the object as the first argument.
  void* const* table = *reinterpret_cast<void* const* const*>(player.p);
  using Slot9 = HRESULT (*)(IVistrelPlayer*, BSTR*);
  using Slot10 = HRESULT (*)(IVistrelPlayer*, BSTR*, BSTR*);
  // The property is to be stored where no string is held; GetAddress gives such a place, and the
  // _bstr_t then owns and frees what is written there.
  _bstr_t className(u"Probe"), name("Artist"), value;
  EXPECT_EQ(reinterpret_cast<Slot9>(table[9])(player, &className.GetBSTR()), S_OK);
  EXPECT_EQ(reinterpret_cast<Slot10>(table[10])(player, &name.GetBSTR(), value.GetAddress()), S_OK);
  EXPECT_EQ(std::u16string(value), u"Band");
  EXPECT_EQ(session.TakeCalls(), (Calls{u"SetNotifyClass Probe", u"GetProperty Artist"}));

  // Slot 9's raising form throws a failure and hands back any other result.
  session.vistrel.SetResult(Step::NotifyClass, E_ACCESSDENIED);
  try {
    player->SetNotifyClass(&className.GetBSTR());
    ADD_FAILURE() << "nothing raised";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_ACCESSDENIED);
  }
  // S_FALSE is a success code, so the FAILED test lets it through and the caller gets it back
  // unchanged.
  session.vistrel.SetResult(Step::NotifyClass, S_FALSE);
  EXPECT_EQ(player->SetNotifyClass(&className.GetBSTR()), S_FALSE);
}

TEST(CVistrelPlayerManager, ConnectMakesItsWindowOnceAndTellsTheObjectItsClassName) {
  // The top bit is clear, so this counts as success although it is not S_OK; Connect has to return
  // it as it is.
  constexpr HRESULT kOwnSuccess = 0x00040002;
  // The rows follow the steps of Connect, and the call list shows how far each one got. A failure
  // before the class name is sent returns its own code but still leaves the manager Connected with
  // its window. Only a refusal of the class name gives 1, closes the window and ends Disconnected.
  const struct {
    const char* what;
    bool installed;
    std::function<void(SimulatedVistrel&)> setup;
    int result;
    CMediaControl::ConnectionState state;
    Calls calls;
  } rows[] = {
      {"running", true, [](SimulatedVistrel&) {}, S_OK, CMediaControl::Connected,
       {u"Run", u"SetNotifyClass CVistrelPlayerManager"}},
      {"a success code of its own", true, [](SimulatedVistrel& v) { v.SetResult(Step::NotifyClass, kOwnSuccess); }, kOwnSuccess,
       CMediaControl::Connected, {u"Run", u"SetNotifyClass CVistrelPlayerManager"}},
      {"not installed", false, [](SimulatedVistrel&) {}, REGDB_E_CLASSNOTREG, CMediaControl::Connected, {}},
      {"creation fails", true, [](SimulatedVistrel& v) { v.SetResult(Step::Creation, E_OUTOFMEMORY); }, E_OUTOFMEMORY,
       CMediaControl::Connected, {}},
      {"running it fails", true, [](SimulatedVistrel& v) { v.SetResult(Step::Run, E_UNEXPECTED); }, E_UNEXPECTED,
       CMediaControl::Connected, {u"Run"}},
      {"the query fails", true, [](SimulatedVistrel& v) { v.SetResult(Step::Query, E_NOINTERFACE); }, E_NOINTERFACE,
       CMediaControl::Connected, {u"Run"}},
      {"the class name is refused", true, [](SimulatedVistrel& v) { v.SetResult(Step::NotifyClass, E_ACCESSDENIED); }, 1,
       CMediaControl::Disconnected, {u"Run", u"SetNotifyClass CVistrelPlayerManager"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    VistrelSession session(row.installed);
    // The exact spans of 0 and 500 checked at the end of each row are measured on this clock, not
    // in real time.
    session.machine->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::AutoAdvance);
    if (row.installed) {
      ASSERT_TRUE(session.vistrel.Start());
    }
    row.setup(session.vistrel);
    CVistrelPlayerManager& manager = *session.manager;

    EXPECT_EQ(manager.Connect(), row.result);
    EXPECT_EQ(session.TakeCalls(), row.calls);
    // Connect keeps no reference to the player's object, whichever step failed.
    EXPECT_EQ(SimulatedVistrel::LiveObjects(), 0);
    const bool connected = row.state == CMediaControl::Connected;
    EXPECT_EQ(session.TakeTraces(), Lines{connected ? "CVistrelPlayerManager: Done Connect\n"
                                                    : "CVistrelPlayerManager: Done Disconnect\n"});
    // The window is expected even where Vistrel is not installed, so its creation does not depend
    // on the player's object.
    EXPECT_EQ(HiddenWindows(), connected ? std::vector<HWND>{manager.m_hWnd} : std::vector<HWND>{});
    if (connected) {
      EXPECT_EQ(CWnd::FromHandlePermanent(manager.m_hWnd), static_cast<CWnd*>(&manager));
      // Connecting again keeps the window.
      const HWND window = manager.m_hWnd;
      manager.Connect();
      EXPECT_EQ(HiddenWindows(), std::vector<HWND>{window});
    }
    // A disconnected manager counts as connected again while Vistrel's window is there.
    const DWORD start = GetTickCount();
    EXPECT_EQ(manager.GetState(), CMediaControl::Connected);
    // Only the refused class name leaves Disconnected, so only that row waits 500 ms, finds
    // Vistrel's window and becomes Connected without another Connect.
    EXPECT_EQ(session.Elapsed(start), connected ? 0u : 500u);
  }
}

TEST(CVistrelPlayerManager, DisconnectClosesTheWindowAndTheNextStateWaitsOnceForVistrelsWindow) {
  VistrelSession session;
  session.machine->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::AutoAdvance);
  ASSERT_TRUE(session.vistrel.Start());
  CVistrelPlayerManager& manager = *session.manager;
  EXPECT_EQ(manager.GetPlayerId(), 7);
  EXPECT_EQ(manager.GetWindowClass().Str(), u"Vistrel Zorve GDI Class");
  EXPECT_TRUE(manager.GetDisplayName().IsEmpty());
  EXPECT_EQ(manager.FindPlayerWindow(), session.vistrel.MainWindow());
  EXPECT_EQ(manager.Play(), E_FAIL);  // no transport command
  DWORD start = GetTickCount();
  // Vistrel is running here, yet a manager that never connected stays NotRunning: its window is
  // looked for only after a disconnection.
  EXPECT_EQ(manager.GetState(), CMediaControl::NotRunning);  // no wait outside Disconnected
  ASSERT_EQ(manager.Connect(), S_OK);
  EXPECT_EQ(manager.GetState(), CMediaControl::Connected);
  EXPECT_EQ(session.Elapsed(start), 0u);
  session.TakeTraces();

  // The second round starts from a Connected that GetState restored, not Connect. The manager then
  // has no hidden window, and Disconnect must still work and write its trace.
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "Vistrel's window is there" : "Vistrel has quit");
    manager.Disconnect();
    EXPECT_TRUE(HiddenWindows().empty());
    EXPECT_EQ(session.TakeTraces(), Lines{"CVistrelPlayerManager: Done Disconnect\n"});
    // Vistrel quits after the disconnection but before the state is read, so the wait passes
    // without its window being found.
    if (!running) session.vistrel.Quit();
    start = GetTickCount();
    const auto expected = running ? CMediaControl::Connected : CMediaControl::NotRunning;
    EXPECT_EQ(manager.GetState(), expected);
    EXPECT_EQ(session.Elapsed(start), 500u);
    EXPECT_EQ(manager.GetState(), expected);
    // The span still counts from the first read: the second adds nothing because the state is no
    // longer Disconnected.
    EXPECT_EQ(session.Elapsed(start), 500u);  // once per disconnection
    EXPECT_TRUE(HiddenWindows().empty());     // the state rule makes no window
  }
}

// Digits before a colon are minutes and those after it seconds: 3:25 is 3 x 60 + 25 = 205, and
// 1:02:03 stops at the second colon with 62. A text that does not begin with a digit or a colon
// gives 0. Large values stop at INT_MAX: 35791394 x 60 is 2147483640, so 7 more seconds just reach
// the limit and 8 would pass it.
TEST(CVistrelPlayerManager, TrackTimeTexts) {
  const struct {
    const char16_t* text;
    int seconds;
  } rows[] = {
      {u"3:25", 205}, {u"205", 205}, {u"", 0}, {u"03:25", 205}, {u"1:02:03", 62}, {u"7:", 420}, {u":30", 30},
      {u"12abc", 12}, {u" 5", 0}, {u"-3", 0}, {u"+4", 0}, {u"\uFF15", 0},  // a full-width five is no ASCII digit
      {u"2147483647", INT_MAX}, {u"99999999999", INT_MAX}, {u"35791394:8", INT_MAX}, {u"35791394:7", 2147483647},
      {u"99999999999:99999999999", INT_MAX},
  };
  for (const auto& row : rows) {
    const std::u16string text = row.text;
    EXPECT_EQ(CVistrelPlayerManager::TrackSeconds(text.c_str()), row.seconds) << std::string(text.begin(), text.end());
  }
}

}  // namespace

namespace {

// Vistrel running and playing "Song" by "Band" from "Record", track 4 of 3:25.
class VistrelUpdate : public ::testing::Test {
 protected:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  VistrelUpdate() {
    EXPECT_TRUE(session_.vistrel.Start());
    session_.Play(205);
  }
  SimulatedVistrel& vistrel() { return session_.vistrel; }
  CVistrelPlayerManager& manager() { return *session_.manager; }
  // An update into a reset record; the player's calls it made follow the creation's "Run".
  int Update(TrackInfo& info, Calls* reads = nullptr) {
    // The record is reset first, so anything found in it afterwards was written by this update.
    info = TrackInfo();
    const int result = manager().Update(&info);
    Calls calls = session_.TakeCalls();
    EXPECT_FALSE(calls.empty() || calls.front() != u"Run");
    // The leading Run is dropped so that tests can compare property reads alone; the check for an
    // empty list keeps the range valid when the expectation above has failed.
    if (reads != nullptr) *reads = Calls(calls.begin() + (calls.empty() ? 0 : 1), calls.end());
    EXPECT_EQ(SimulatedVistrel::LiveObjects(), 0);
    return result;
  }

  VistrelSession session_;
};

// An update first reads the state and ends with 0 on Stop or None, leaving the record alone. A
// time above zero leads to the number and the artist; without one the number stays 1 and the album
// is read in the artist's place. The title comes last in both cases. The manager never connects
// here, so Update does not depend on Connect.
TEST_F(VistrelUpdate, PropertiesFillTheRecordAsTheTrackTimeDecides) {
  const auto full = Reads({u"PlayerState", u"TrackDuration", u"TrackNumber", u"Artist", u"TrackName"});
  const auto albumAsArtist = Reads({u"PlayerState", u"TrackDuration", u"Album", u"TrackName"});
  // The zero character after 100000 others shows that the title is taken by its stored length and
  // not cut at the first zero.
  const std::u16string longText = std::u16string(100000, u'x') + u'\0' + u"\u00E9nd";
  const struct {
    const char* what;
    std::vector<std::pair<std::u16string, std::u16string>> properties;
    // The number is the one read plus one: 4 gives 5, and -3 reads as 0 and gives 1. 99999999999
    // stops at INT_MAX, where adding one must not overflow.
    int result;
    int number;
    double position;
    std::u16string positionText;
    std::u16string artist;
    std::u16string title;
    Calls reads;
  } rows[] = {
      {"playing", {}, 1, 5, 205, u"03:25", u"Band", u"Song", full},
      {"the time in seconds", {{u"TrackDuration", u"205"}}, 1, 5, 205, u"03:25", u"Band", u"Song", full},
      {"no time: the album stands for the artist", {{u"TrackDuration", u""}}, 1, 1, 0, u"00:00", u"Record", u"Song",
       albumAsArtist},
      {"any other state goes on", {{u"PlayerState", u"Pause"}}, 1, 5, 205, u"03:25", u"Band", u"Song", full},
      {"an empty state goes on", {{u"PlayerState", u""}}, 1, 5, 205, u"03:25", u"Band", u"Song", full},
      {"stopped", {{u"PlayerState", u"Stop"}}, 0, 0, 0, u"", u"", u"", Reads({u"PlayerState"})},
      {"nothing loaded", {{u"PlayerState", u"None"}}, 0, 0, 0, u"", u"", u"", Reads({u"PlayerState"})},
      {"a track number beyond 32 bits", {{u"TrackNumber", u"99999999999"}}, 1, INT_MAX, 205, u"03:25", u"Band", u"Song",
       full},
      {"a time beyond 32 bits", {{u"TrackDuration", u"99999999999"}}, 1, 5, INT_MAX, FormatSeconds(INT_MAX).Str(),
       u"Band", u"Song", full},
      {"a very long title", {{u"TrackName", longText}}, 1, 5, 205, u"03:25", u"Band", longText, full},
      {"a track number that is no number", {{u"TrackNumber", u"-3"}}, 1, 1, 205, u"03:25", u"Band", u"Song", full},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& [name, text] : row.properties) vistrel().SetProperty(name, text);
    TrackInfo info;
    Calls reads;
    EXPECT_EQ(Update(info, &reads), row.result);
    TrackInfo expected;
    expected.number = row.number;
    expected.position = row.position;
    expected.positionText = row.positionText;
    expected.artist = row.artist;
    expected.title = row.title;
    EXPECT_EQ(info, expected);  // duration, remaining, percent and album untouched
    EXPECT_EQ(reads, row.reads);
    // Removing the overrides brings back the values of the playing track, so a row does not affect
    // the next.
    for (const auto& property : row.properties) vistrel().SetProperty(property.first, std::nullopt);
  }
}

// The rows show the order of writing. When TrackNumber fails, the position is already 205 and the
// number already 1; when Artist fails, the number has become 5. What was written before the
// failure stays, and the result is 0.
TEST_F(VistrelUpdate, AFailedReadEndsTheUpdateKeepingWhatWasWritten) {
  const struct {
    const char16_t* failing;
    bool noTime;
    int number;
    double position;
    const char16_t* artist;
  } rows[] = {
      {u"PlayerState", false, 0, 0, u""},   {u"TrackDuration", false, 0, 0, u""},
      {u"TrackNumber", false, 1, 205, u""}, {u"Artist", false, 5, 205, u""},
      {u"TrackName", false, 5, 205, u"Band"}, {u"Album", true, 1, 0, u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::u16string(row.failing).size());
    // The album is read only when there is no time, so its row has to empty TrackDuration to get
    // that far.
    if (row.noTime) vistrel().SetProperty(u"TrackDuration", u"");
    vistrel().FailProperty(row.failing, HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
    TrackInfo info;
    Calls reads;
    EXPECT_EQ(Update(info, &reads), 0);
    // The failing read is the last one made: nothing is asked of the player after it.
    EXPECT_EQ(reads.back(), std::u16string(u"GetProperty ") + row.failing);
    EXPECT_EQ(info.number, row.number);
    EXPECT_EQ(info.position, row.position);
    EXPECT_EQ(info.artist.Str(), row.artist);
    EXPECT_TRUE(info.title.IsEmpty());
    vistrel().FailProperty(row.failing, S_OK);
    vistrel().SetProperty(u"TrackDuration", std::nullopt);
  }
  // Each failure of making the object ends the update before any read.
  for (const Step step : {Step::Creation, Step::Run, Step::Query}) {
    vistrel().SetResult(step, E_FAIL);
    TrackInfo info;
    info.title = u"kept";
    // Update is called directly because the helper would reset the record and expect a Run, which
    // a failed creation does not reach.
    EXPECT_EQ(manager().Update(&info), 0);
    EXPECT_EQ(info.title.Str(), u"kept");
    EXPECT_EQ(SimulatedVistrel::LiveObjects(), 0);
    vistrel().SetResult(step, S_OK);
  }
  TrackInfo info;
  // The same manager works again once the failures are lifted, so none of them leaves a lasting
  // mark on it.
  EXPECT_EQ(Update(info), 1);
}

TEST_F(VistrelUpdate, Message0x4002MakesTheNextReadOfTheSameUpdateEmpty) {
  // Connect has to come first: it makes the window that receives the message and gives Vistrel its
  // class name.
  ASSERT_EQ(manager().Connect(), S_OK);
  session_.TakeCalls();
  TrackInfo info;
  // The two neighbouring messages are tried first and must leave the time in place, so the
  // skipping belongs to 0x4002 alone.
  for (const UINT message : {0x4000u, 0x4001u}) {
    SCOPED_TRACE(message);
    vistrel().SendDuringRead(u"PlayerState", message);
    EXPECT_EQ(Update(info), 1);
    EXPECT_EQ(info.position, 205);
  }
  // Sent while Vistrel answers the state: the time read is skipped, so no time, and the album
  // stands for the artist.
  vistrel().SendDuringRead(u"PlayerState", 0x4002);
  Calls reads;
  EXPECT_EQ(Update(info, &reads), 1);
  // Only one read is lost: TrackDuration is missing from the list, while Album and TrackName are
  // asked for as usual.
  EXPECT_EQ(reads, Reads({u"PlayerState", u"Album", u"TrackName"}));
  EXPECT_EQ(info.position, 0);
  EXPECT_EQ(info.positionText.Str(), u"00:00");
  EXPECT_EQ(info.artist.Str(), u"Record");
  EXPECT_EQ(info.title.Str(), u"Song");

  // Sent while Vistrel answers the artist: the title is skipped and empty.
  vistrel().SendDuringRead(u"PlayerState", 0);
  vistrel().SendDuringRead(u"Artist", 0x4002);
  EXPECT_EQ(Update(info, &reads), 1);
  // TrackName was never asked for, and the update still returns 1: a skipped read counts as an
  // empty text, not as a failure.
  EXPECT_EQ(reads, Reads({u"PlayerState", u"TrackDuration", u"TrackNumber", u"Artist"}));
  EXPECT_EQ(info.artist.Str(), u"Band");
  EXPECT_TRUE(info.title.IsEmpty());

  // Between two updates it changes nothing.
  vistrel().SendDuringRead(u"Artist", 0);
  EXPECT_EQ(SendMessageW(FindWindowW(kHiddenClass, nullptr), 0x4002, 0, 0), 0);
  EXPECT_EQ(Update(info, &reads), 1);
  EXPECT_EQ(reads, Reads({u"PlayerState", u"TrackDuration", u"TrackNumber", u"Artist", u"TrackName"}));
  EXPECT_EQ(info.title.Str(), u"Song");
}

TEST_F(VistrelUpdate, ACrashDuringAReadIsAFailedReadAndTheNextUpdateStartsVistrelAgain) {
  vistrel().CrashDuringRead(u"TrackNumber");
  TrackInfo info;
  EXPECT_EQ(Update(info), 0);
  // The failed call can return before the program has fully ended, so the test waits before it
  // goes on.
  EXPECT_TRUE(vistrel().WaitUntilEnded(5000));
  EXPECT_EQ(info.position, 205);
  // The number was set to 1 before the read that crashed, just as in the TrackNumber row of the
  // failed reads.
  EXPECT_EQ(info.number, 1);

  vistrel().CrashDuringRead(u"");
  session_.Play(205);
  // Start is not called again: creating the object is what launches Vistrel.
  EXPECT_EQ(Update(info), 1);
  EXPECT_TRUE(vistrel().Running());
  // COM adds -Embedding to the command line of a server that it starts itself, which shows that
  // the program was launched for the object.
  EXPECT_EQ(vistrel().CommandLines().back(), u"\"C:\\Program Files\\Vistrel\\Vistrel.exe\" -Embedding");
  EXPECT_EQ(info.title.Str(), u"Song");
}

// Records the messages one window receives and passes them on.
class MessageLog {
 public:
  explicit MessageLog(HWND window) {
    // Set before the procedure is replaced, so that Procedure finds a log from its first message
    // on. A window procedure gets no object pointer, hence the static member, and only one log can
    // exist at a time.
    current_ = this;
    previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  // The window's procedure is not put back, so the window has to be destroyed before its log goes,
  // as the test below does.
  ~MessageLog() { current_ = nullptr; }
  std::vector<UINT> messages;

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before it is passed on, so messages sent while this one is handled come later in
    // the list.
    current_->messages.push_back(message);
    return CallWindowProcW(current_->previous_, hwnd, message, wParam, lParam);
  }

  static inline MessageLog* current_ = nullptr;
  WNDPROC previous_ = nullptr;
};

TEST_F(VistrelUpdate, TheDestructorClosesItsOwnWindowOnlyWhenItExists) {
  ASSERT_EQ(manager().Connect(), S_OK);
  const HWND window = manager().m_hWnd;
  MessageLog log(window);
  // The handle was saved and the log attached beforehand, because the manager cannot be asked once
  // it is gone.
  session_.manager.reset();
  EXPECT_FALSE(IsWindow(window));
  ASSERT_FALSE(log.messages.empty());
  // WM_CLOSE arriving first and only once shows that the destructor closes the window by asking
  // it, and does not ask twice.
  EXPECT_EQ(log.messages.front(), static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), static_cast<UINT>(WM_CLOSE)), 1);
}

}  // namespace
