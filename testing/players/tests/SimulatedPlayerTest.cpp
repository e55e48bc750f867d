/*
 * Checks simulated players that show themselves through a process, a window and messages, and in
 * one case through a COM object. The tests act from outside with ordinary Win32 and COM calls and
 * compare the results with the player's own records, such as its command lines, logged messages
 * and title. Both player classes here start from the same setup and call End in their destructors.
 * Where a test measures time, it switches the machine clock to auto-advance, so delays can be
 * compared to the exact millisecond.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "platform/registry/Registry.h"
#include "testing/players/WindowOnlyPlayer.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/oleauto.h"
#include "win/process.h"
#include "win/resources.h"
#include "win/time.h"
#include "win/user.h"

namespace {

using players::Playback;
using players::PlayerSetup;
using players::Track;
using players::WindowOnlyPlayer;

constexpr const char16_t* kExecutable = u"C:\\Program Files\\Tunes\\tunes.exe";

PlayerSetup TunesSetup() {
  PlayerSetup setup;
  setup.windowClass = u"TunesFrame";
  setup.executable = kExecutable;
  // Each half packs two 16-bit numbers, high word first: 0x00040005 is 4.5 and 0x00020001 is 2.1,
  // together version 4.5.2.1.
  setup.fileVersionMS = 0x00040005;
  setup.fileVersionLS = 0x00020001;
  setup.registry = {{u"HKLM\\SOFTWARE\\Tunes", u"path", kExecutable}};
  return setup;
}

// Answers WM_USER with its own number and counts what it was told.
class AnsweringPlayer : public WindowOnlyPlayer {
 public:
  AnsweringPlayer() : WindowOnlyPlayer(TunesSetup(), ArtistDashTitle(u"Tunes")) {}
  // End is called here and not left to the base destructor, because by then the overrides and
  // counters of this class would be gone.
  ~AnsweringPlayer() override { End(); }
  // The counters are not reset between runs, so a second start makes this 2.
  int started = 0;
  int ending = 0;
  std::vector<std::u16string> opened;

 protected:
  void OnStarted(HWND) override { ++started; }
  void OnEnding() override { ++ending; }
  void OnOpened(const std::u16string& line) override { opened.push_back(line); }
  // A returned value becomes the result of SendMessage; nullopt means this class has no answer of
  // its own.
  std::optional<LRESULT> OnMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == WM_USER) return 42;
    return std::nullopt;
  }
};

struct Started {
  BOOL ok = FALSE;
  DWORD error = 0;
  PROCESS_INFORMATION info{};
};

// Takes the line by value because CreateProcessW needs a buffer it may write to. With no
// application name passed, the program is taken from the start of the line. On success the caller
// must close both handles in info.
Started StartFile(std::u16string line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  Started started;
  started.ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                              &startup, &started.info);
  // Read straight after the call, before another call can replace it. It has meaning when ok is
  // FALSE.
  started.error = GetLastError();
  return started;
}

class SimulatedPlayerTest : public ::testing::Test {
 protected:
  // Declared before the player, so the machine exists when the player is built and is still there
  // while its destructor calls End.
  platform::TestMachine machine_;
  AnsweringPlayer player_;
};

TEST_F(SimulatedPlayerTest, InstalledItStartsThroughCreateProcessWithItsVersionAndKeys) {
  Started absent = StartFile(u"\"C:\\Program Files\\Tunes\\tunes.exe\"");
  EXPECT_FALSE(absent.ok);
  // Before the install the folder is absent as well as the file, so the error concerns the path.
  EXPECT_EQ(absent.error, ERROR_PATH_NOT_FOUND);

  player_.Install();
  DWORD ignored = 0;
  // The first call gives the buffer size, and zero would mean that the file has no version data.
  std::vector<BYTE> version(GetFileVersionInfoSizeW(kExecutable, &ignored));
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(GetFileVersionInfoW(kExecutable, 0, static_cast<DWORD>(version.size()), version.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  // The root block is returned as a pointer into the version buffer, so fixed is valid only as
  // long as that vector is.
  ASSERT_TRUE(VerQueryValueW(version.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &size));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00040005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00020001u);
  auto path = machine_->Get<platform::Registry>().ValueAt(u"HKLM\\SOFTWARE\\Tunes", u"path");
  ASSERT_TRUE(path.has_value());

  Started started = StartFile(u"\"C:\\Program Files\\Tunes\\tunes.exe\" /play");
  ASSERT_TRUE(started.ok) << started.error;
  EXPECT_TRUE(player_.Running());
  EXPECT_EQ(player_.started, 1);
  HWND window = FindWindowW(u"TunesFrame", nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, player_.MainWindow());
  DWORD process = 0;
  // The window must belong to the very process and thread that CreateProcessW reported, not merely
  // have the right class.
  EXPECT_EQ(GetWindowThreadProcessId(window, &process), started.info.dwThreadId);
  EXPECT_EQ(process, started.info.dwProcessId);
  EXPECT_EQ(player_.Title(), u"Tunes");

  // A second start hands its line to the running player and ends at once.
  Started second = StartFile(u"\"C:\\Program Files\\Tunes\\tunes.exe\" http://radio.example/stream");
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(WaitForSingleObject(second.info.hProcess, 5000), WAIT_OBJECT_0);
  ASSERT_EQ(player_.opened.size(), 1u);
  // The running player receives the whole command line, program path included. Both starts are
  // logged, which makes two lines, although there is still one window.
  EXPECT_EQ(player_.opened[0], player_.CommandLines().back());
  EXPECT_EQ(player_.CommandLines().size(), 2u);
  EXPECT_EQ(FindWindowW(u"TunesFrame", nullptr), window);
  // A wait of zero just polls: WAIT_TIMEOUT shows that the first process outlived the second.
  EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 0), WAIT_TIMEOUT);
  for (const Started* s : {&started, &second}) {
    CloseHandle(s->info.hProcess);
    CloseHandle(s->info.hThread);
  }
}

TEST_F(SimulatedPlayerTest, PlaybackShowsInTheTitle) {
  ASSERT_TRUE(player_.Start());
  // A player that is already running refuses another Start.
  EXPECT_FALSE(player_.Start());
  Track track;
  track.title = u"Song";
  track.artist = u"Band";
  track.length = 200;
  // The steps run in order and each builds on the state left by the one before, so they cannot be
  // rearranged freely.
  struct Step {
    std::function<void()> act;
    Playback state;
    const char16_t* title;
  } steps[] = {
      {[&] { player_.Play(track); }, Playback::Playing, u"Band - Song"},
      {[&] { player_.Seek(12); }, Playback::Playing, u"Band - Song"},
      {[&] { player_.Pause(); }, Playback::Paused, u"Band - Song"},
      {[&] { player_.Stop(); }, Playback::Stopped, u"Tunes"},
      {[&] { player_.Pause(); }, Playback::Stopped, u"Tunes"},  // nothing to pause
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(player_.State(), step.state);
    EXPECT_EQ(player_.Title(), step.title);
  }
  // The seek had moved the position to 12; once playback has stopped it is back at 0.
  EXPECT_EQ(player_.Current().position, 0);
}

TEST_F(SimulatedPlayerTest, AMainWindowWithAClassVisibilityAndAPlaceInTheZOrder) {
  ASSERT_TRUE(player_.Start());
  HWND main = player_.MainWindow();
  WCHAR name[64] = {};
  GetClassNameW(main, name, 64);
  EXPECT_EQ(std::u16string(name), u"TunesFrame");
  EXPECT_TRUE(IsWindowVisible(main));
  player_.SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(main));
  player_.SetVisible(true);

  HWND dialog = player_.AddWindow(u"TunesDialog", u"Options");
  ASSERT_NE(dialog, nullptr);
  // A newly added window goes above the main one. BringToTop then reverses the two, so the dialog
  // becomes the next window below main.
  EXPECT_EQ(GetTopWindow(nullptr), dialog);
  player_.BringToTop();
  EXPECT_EQ(GetTopWindow(nullptr), main);
  EXPECT_EQ(GetWindow(main, GW_HWNDNEXT), dialog);
}

// Runs through a refused close, an accepted close, a restart, and the same pair again with
// WaitUntilEnded in place of a process handle.
TEST_F(SimulatedPlayerTest, WmCloseEndsItUnlessItsUserCancelsTheSavePrompt) {
  player_.Install();
  Started started = StartFile(kExecutable);
  ASSERT_TRUE(started.ok);
  HWND main = player_.MainWindow();

  player_.StayOnClose(true);
  EXPECT_EQ(SendMessageW(main, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_TRUE(player_.Running());
  // The refused close is still logged, but the window and process stay and OnEnding is not called.
  EXPECT_EQ(player_.Messages(WM_CLOSE).size(), 1u);
  EXPECT_EQ(player_.ending, 0);

  player_.StayOnClose(false);
  SendMessageW(main, WM_CLOSE, 0, 0);
  // Waits for the process first, so the checks below do not race with its end.
  EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(player_.Running());
  EXPECT_EQ(player_.ending, 1);
  // Starts at 1 so that the expected 0 proves the exit code was really written.
  DWORD code = 1;
  GetExitCodeProcess(started.info.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(started.info.hProcess);
  CloseHandle(started.info.hThread);

  // It starts again with a new window.
  ASSERT_TRUE(player_.Start());
  EXPECT_NE(player_.MainWindow(), nullptr);
  EXPECT_EQ(player_.started, 2);

  // The test waits for its end on the machine clock, without a process handle.
  auto& clock = machine_->Get<platform::MachineClock>();
  clock.SetMode(platform::MachineClock::Mode::AutoAdvance);
  player_.StayOnClose(true);
  SendMessageW(player_.MainWindow(), WM_CLOSE, 0, 0);
  const DWORD before = GetTickCount();
  // The player refuses to close, so the wait uses up its whole timeout and the clock moves by
  // exactly 750.
  EXPECT_FALSE(player_.WaitUntilEnded(750));
  EXPECT_EQ(GetTickCount() - before, 750u);
  EXPECT_TRUE(player_.Running());
  player_.StayOnClose(false);
  SendMessageW(player_.MainWindow(), WM_CLOSE, 0, 0);
  // An unlimited wait can return here because the close is now accepted.
  EXPECT_TRUE(player_.WaitUntilEnded(INFINITE));
  EXPECT_FALSE(player_.Running());
  EXPECT_EQ(player_.ending, 2);
  EXPECT_TRUE(player_.Start());
}

// The counterpart to a normal close: the windows vanish without close or destroy messages,
// OnEnding is not called and the exit code is the crash code.
TEST_F(SimulatedPlayerTest, ACrashTakesEveryWindowAtOnceWithNothingOnTheWayOut) {
  player_.Install();
  Started started = StartFile(kExecutable);
  ASSERT_TRUE(started.ok);
  HWND main = player_.MainWindow();
  HWND other = player_.AddWindow(u"TunesMini", u"");

  player_.Crash();
  EXPECT_TRUE(player_.Crashed());
  EXPECT_FALSE(player_.Running());
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(other));
  for (UINT last : {WM_CLOSE, WM_DESTROY, WM_NCDESTROY}) EXPECT_TRUE(player_.Messages(last).empty()) << last;
  EXPECT_EQ(player_.ending, 0);
  // A wait of zero succeeds, so the process has already ended when Crash returns.
  EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(started.info.hProcess, &code);
  EXPECT_EQ(code, AnsweringPlayer::kCrashExitCode);
  // The window is gone, so the message gets 0 and not the 42 a running player would answer.
  EXPECT_EQ(SendMessageW(main, WM_USER, 0, 0), 0);
  CloseHandle(started.info.hProcess);
  CloseHandle(started.info.hThread);
}

TEST_F(SimulatedPlayerTest, ItLogsMessagesAsAnsiOrWideAndAnswersAfterItsDelay) {
  auto& clock = machine_->Get<platform::MachineClock>();
  clock.SetMode(platform::MachineClock::Mode::AutoAdvance);
  ASSERT_TRUE(player_.Start());
  HWND main = player_.MainWindow();
  // Drops what was logged during startup, so the counts below cover this test's own messages.
  player_.ClearMessages();

  EXPECT_EQ(SendMessageA(main, WM_COMMAND, 40045, 0), 0);
  // One starting tick serves both checks: the first query adds 0 and the second adds the delay, so
  // the total is 750.
  const DWORD before = GetTickCount();
  EXPECT_EQ(SendMessageW(main, WM_USER, 7, 104), 42);
  EXPECT_EQ(GetTickCount() - before, 0u);
  player_.SetAnswerDelay(750);
  EXPECT_EQ(SendMessageW(main, WM_USER, 0, 105), 42);
  EXPECT_EQ(GetTickCount() - before, 750u);

  // Only what was sent counts: painting and activation may come in between.
  auto commands = player_.Messages(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 40045u);
  EXPECT_TRUE(commands[0].ansi);
  auto queries = player_.Messages(WM_USER);
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[0].lParam, 104);
  EXPECT_FALSE(queries[0].ansi);
  EXPECT_EQ(queries[1].lParam, 105);
}

// {3E1F0A52-8C47-4B3D-A1E6-5F2C9D7B0A01}
constexpr CLSID kTunesApp{0x3E1F0A52, 0x8C47, 0x4B3D, {0xA1, 0xE6, 0x5F, 0x2C, 0x9D, 0x7B, 0x0A, 0x01}};

// A player whose application object tells the title it plays, slowly when the player is slow.
class ComPlayer : public WindowOnlyPlayer {
 public:
  ComPlayer() : WindowOnlyPlayer(ComSetup(), ArtistDashTitle(u"Tunes")) {}
  ~ComPlayer() override { End(); }

  // Holds a plain reference to its player and does not keep it alive, so the player must outlive
  // the calls made on it.
  class Application final : public platform::Served<IDispatch> {
   public:
    explicit Application(ComPlayer& player) : Served("TunesApplication"), player_(player) {}
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Ignores the member id and arguments, so any id returns the title. The caller must pass a
    // result and clear it afterwards, which frees the string.
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
      return Serve([&] {
        // The delay comes before the title is read, so the answer reflects the track at the end of
        // the wait.
        player_.AnswerDelay();
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(player_.Current().title.c_str());
        player_.servedOn = GetCurrentThreadId();
        return S_OK;
      });
    }

   private:
    ComPlayer& player_;
  };

  // Atomic because it is written on the serving thread and read by the test's thread.
  std::atomic<DWORD> servedOn{0};

 private:
  // Static because it runs to build the base class argument, before this object's own members
  // exist.
  static PlayerSetup ComSetup() {
    PlayerSetup setup = TunesSetup();
    setup.comClasses = {kTunesApp};
    return setup;
  }
  // Runs at every start, so the class is served again after a crash and restart.
  void OnStarted(HWND) override {
    ServeClass(kTunesApp, [this](REFIID riid, void** object) {
      auto* application = new Application(*this);
      HRESULT hr = application->QueryInterface(riid, object);
      // QueryInterface has added the caller's reference, so the one from new is dropped. If the
      // query failed, this frees the object.
      application->Release();
      return hr;
    });
  }
};

// Leaves title unchanged on failure. The variant is initialized first so that VariantClear has a
// valid value to clear even when Invoke never filled it in.
HRESULT AskTitle(IDispatch* application, std::u16string& title) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = application->Invoke(1, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  if (SUCCEEDED(hr)) title.assign(result.bstrVal, SysStringLen(result.bstrVal));
  VariantClear(&result);
  return hr;
}

// Activation through COM is what starts this player; the test does not call Start itself. It then
// follows the application object through a slow answer, a crash and a second activation.
TEST(SimulatedComPlayer, COMActivationStartsItAndItsObjectsGoWithItsCrash) {
  platform::TestMachine machine;
  ComPlayer player;
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  IDispatch* application = nullptr;
  EXPECT_EQ(CoCreateInstance(kTunesApp, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&application)),
            REGDB_E_CLASSNOTREG);  // not installed

  player.Install();
  ASSERT_EQ(CoCreateInstance(kTunesApp, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&application)),
            S_OK);
  EXPECT_TRUE(player.Running());
  ASSERT_EQ(player.CommandLines().size(), 1u);
  // The command line carries -Embedding, the switch COM passes when it launches a local server.
  EXPECT_EQ(player.CommandLines()[0], u"\"C:\\Program Files\\Tunes\\tunes.exe\" -Embedding");

  Track track;
  track.title = u"Song";
  player.Play(track);
  machine->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::AutoAdvance);
  player.SetAnswerDelay(300);
  const DWORD before = GetTickCount();
  std::u16string title;
  EXPECT_EQ(AskTitle(application, title), S_OK);
  EXPECT_EQ(title, u"Song");
  EXPECT_EQ(GetTickCount() - before, 300u);
  // The answer was produced on another thread, as expected of an object living in a different
  // process.
  EXPECT_NE(player.servedOn, GetCurrentThreadId());

  player.Crash();
  // The pointer outlives the crash, but calls through it now fail with a server error.
  EXPECT_EQ(AskTitle(application, title), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
  // The interface pointer must still be released after the crash, and zero shows that the test
  // held the last reference.
  EXPECT_EQ(application->Release(), 0u);
  // Started again, it serves again.
  ASSERT_EQ(CoCreateInstance(kTunesApp, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&application)),
            S_OK);
  EXPECT_EQ(player.CommandLines().size(), 2u);
  application->Release();
  CoUninitialize();
}

}  // namespace
