/*
 * Starts the program under varied Windows versions, switches, screens and registry contents and
 * checks what the start leaves behind. Most tests prepare a PanelSession, call Start and End, and
 * then read the globals, which outlive the session, or the messages, boxes and registry bytes
 * recorded. Preparation comes before Start, because the values under test are taken while the
 * program starts. RunningPanel plays an earlier instance for the single-instance tests, and the
 * last test runs the real executable as a separate process.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "PanelSession.h"
#include "afx/CWinApp.h"
#include "platform/files/RunningProgram.h"
#include "platform/net/SocketLibrary.h"
#include "platform/registry/Registry.h"
#include "platform/user/MessageBoxes.h"
#include "platform/user/Screen.h"
#include "platform/user/SimulatedProgram.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/panel/CCustomCommandLineInfo.h"
#include "speaker/panel/CQuenbyApp.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/PanelGlobals.h"
#include "win/kernel.h"
#include "win/winsock.h"

extern char** environ;

namespace {

using panel_test::PanelSession;
using platform::WindowsVersion;

// Takes the registry file byte for byte, so that a comparison before and after a run reveals any
// change to it. A file that cannot be opened reads as an empty string.
std::string HiveBytes(PanelSession& session) {
  const std::filesystem::path hive = session.Machine()->Get<platform::Registry>().HivePath();
  std::ifstream in(hive, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CCustomCommandLineInfo, TakesTheFourSwitchesWholeAndCaseSensitively) {
  platform::TestMachine machine;
  struct Case {
    std::u16string arguments;
    bool minimize, close, trebleBassHack, hid64NoHack;
  };
  // The last row holds near misses: a longer word, a quoted argument that merely begins with a
  // switch, and a switch in the wrong case. None of them may count.
  const Case cases[] = {
      {u"Minimize", true, false, true, false},
      {u"minimize", false, false, true, false},
      {u"/Close", false, true, true, false},
      {u"-Close", false, true, true, false},
      {u"TBNoHack", false, false, false, false},
      {u"HID64NoHack", false, false, true, true},
      {u"/Minimize -TBNoHack HID64NoHack Close", true, true, false, true},
      {u"Minimized \"Close now\" CLOSE", false, false, true, false},
  };
  for (const Case& c : cases) {
    platform::RunningProgram::Current().Start(PanelSession::kProgram, c.arguments);
    // The switch can only clear this global, so it is set again for each case; otherwise one
    // TBNoHack row would decide the rows after it.
    g_bTrebleBassHack = true;
    struct ParsingApp : CWinApp {
    } app;
    CCustomCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_bMinimize, c.minimize) << std::string(c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(info.m_bClose, c.close);
    EXPECT_EQ(g_bTrebleBassHack.load(), c.trebleBassHack);
    EXPECT_EQ(info.m_bHid64NoHack, c.hid64NoHack);
  }
  // The narrow form behaves alike.
  CCustomCommandLineInfo narrow;
  // One call passes the argument as a plain word and the other as a flag, and both must be
  // accepted.
  narrow.ParseParam("Minimize", FALSE, FALSE);
  narrow.ParseParam("Close", TRUE, TRUE);
  EXPECT_TRUE(narrow.m_bMinimize && narrow.m_bClose);
}

TEST(CQuenbyApp, VersionAndSwitchesGiveTheFlags) {
  struct Case {
    WindowsVersion version;
    std::u16string arguments;
    bool vista, windows52, trebleBassHack, hid64Hack;
  };
  // Expected by version: the treble and bass flag can be on only under Vista, the 64-bit HID flag
  // under XP64 and Vista, and each is turned off by its own switch. On plain XP both are off
  // whatever is passed.
  const Case cases[] = {
      {WindowsVersion::XP, u"", false, false, false, false},
      {WindowsVersion::XP, u"TBNoHack", false, false, false, false},
      {WindowsVersion::XP64, u"", false, true, false, true},
      {WindowsVersion::XP64, u"HID64NoHack", false, true, false, false},
      {WindowsVersion::Vista, u"", true, false, true, true},
      {WindowsVersion::Vista, u"/TBNoHack", true, false, false, true},
      {WindowsVersion::Vista, u"-HID64NoHack", true, false, true, false},
  };
  for (const Case& c : cases) {
    PanelSession session;
    session.SetVersion(c.version);
    // "Close" with no panel running ends the start right after the flags are known.
    session.Start(c.arguments + u" Close");
    session.End();
    EXPECT_EQ(g_bVista.load(), c.vista) << static_cast<int>(c.version) << " " << c.arguments.size();
    EXPECT_EQ(g_bWindows52.load(), c.windows52);
    EXPECT_EQ(g_bTrebleBassHack.load(), c.trebleBassHack);
    EXPECT_EQ(g_bHid64Hack.load(), c.hid64Hack);
    EXPECT_EQ(g_pMainDlg, nullptr);
  }
}

// A panel already running, as another program: its dialog-class window "Sonavel" records what
// it is sent, and it holds the single-instance mutex.
class RunningPanel {
 public:
  explicit RunningPanel(std::u16string className = u"#32770", std::u16string title = u"Sonavel")
      : program_(u"Sonavel.exe") {
    window_ = program_.CreateWindow(className, title, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam)
                                                          -> std::optional<LRESULT> {
      // Only the two messages a second instance may send are recorded and answered here. Anything
      // else returns nullopt and leaves no entry, so the tests can compare the whole list.
      if (message == WM_CLOSE || message == CQuenbyApp::kRestorePanel) {
        received_.push_back({message, wParam, lParam});
        return 0;
      }
      return std::nullopt;
    });
    // The mutex is created on the simulated program's side, after the window, so an instance that
    // finds the mutex can find the window too. It is created unowned: its existence is the signal.
    program_.Run([this] { mutex_ = CreateMutexW(nullptr, FALSE, u"CorvanaSonavelProduct"); });
  }
  // The destructor body runs before the members are destroyed, so program_ can still close the
  // handle on the side that created it.
  ~RunningPanel() {
    program_.Run([this] { CloseHandle(mutex_); });
  }

  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
  };
  // The list belongs to the program's thread, so the copy is made there through Run and the caller
  // gets a snapshot that later messages cannot change.
  std::vector<Message> Received() {
    std::vector<Message> copy;
    program_.Run([&] { copy = received_; });
    return copy;
  }

 private:
  platform::SimulatedProgram program_;
  HWND window_ = nullptr;
  HANDLE mutex_ = nullptr;
  std::vector<Message> received_;  // on the program's thread
};

TEST(CQuenbyApp, ASecondInstanceTellsTheRunningPanelAndShowsNothing) {
  struct Case {
    std::u16string arguments;
    UINT message;
  };
  for (const Case& c : {Case{u"", CQuenbyApp::kRestorePanel}, Case{u"/Close", WM_CLOSE}}) {
    PanelSession session;
    // Declared after the session and before Start: the mutex and window are there when the second
    // instance looks, and they go away before the session does.
    RunningPanel first;
    session.Start(c.arguments);
    EXPECT_EQ(session.WaitForPanel(), nullptr);
    session.End();
    // Comparing the full list demands exactly one message, with both parameters 1, so a repeated
    // or additional message fails as well.
    EXPECT_EQ(first.Received(), (std::vector<RunningPanel::Message>{{c.message, 1, 1}}));
    EXPECT_EQ(g_pMainDlg, nullptr);
  }
}

TEST(CQuenbyApp, ASecondInstanceLeavesForeignWindowsAloneAndSendsNothingWithoutAPanel) {
  PanelSession session;
  {
    // This window has the panel's title apart from case, but another class, so it must not be sent
    // the close request. The inner scope releases its mutex and window before the second half sets
    // up a mutex alone.
    RunningPanel folder(u"CabinetWClass", u"sonavel");
    session.Start(u"Close");
    session.End();
    EXPECT_TRUE(folder.Received().empty());
  }
  // The mutex without a window (a panel still starting): nothing to send to.
  platform::SimulatedProgram starting(u"Sonavel.exe");
  HANDLE mutex = nullptr;
  starting.Run([&] { mutex = CreateMutexW(nullptr, FALSE, u"CorvanaSonavelProduct"); });
  session.Start(u"");
  EXPECT_EQ(session.WaitForPanel(), nullptr);
  session.End();
  EXPECT_EQ(g_pMainDlg, nullptr);
  starting.Run([&] { CloseHandle(mutex); });
}

TEST(CQuenbyApp, CloseWithoutARunningPanelEndsAtOnceAndWritesNothing) {
  PanelSession session;
  // Taken before Start, so whatever the session itself put in the registry is not mistaken for a
  // write by the program.
  const std::string before = HiveBytes(session);
  session.Start(u"Close");
  EXPECT_EQ(session.WaitForPanel(), nullptr);
  session.End();
  EXPECT_EQ(HiveBytes(session), before);
  EXPECT_EQ(g_pMainDlg, nullptr);
}

TEST(CQuenbyApp, FailingSocketsShowString104AndNoPanel) {
  PanelSession session;
  // The failure has to be arranged before Start, since the sockets are initialised during startup.
  session.Machine()->Get<platform::SocketLibrary>().FailStartup(WSASYSNOTREADY);
  session.Start(u"");
  EXPECT_EQ(session.WaitForPanel(), nullptr);
  session.End();
  const auto box = session.Machine()->Get<platform::MessageBoxes>().Last();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, u"Windows sockets initialization failed. I think");
  EXPECT_EQ(box->caption, u"Sonavel");
  EXPECT_EQ(g_pMainDlg, nullptr);
}

TEST(CQuenbyApp, ScreenValuesComeFromTheScreenAtStart) {
  for (int dpi : {96, 120}) {
    PanelSession session;
    session.SetDpi(dpi);
    session.Machine()->Get<platform::Screen>().SetWorkArea(RECT{0, 0, 1024, 738});
    session.Start(u"");
    session.End();
    // The scale is relative to 96 DPI, so 120 gives 1.25. Both values are exact in binary, which
    // allows a plain equality check.
    EXPECT_EQ(g_dDpiScaleX, dpi / 96.0);
    EXPECT_EQ(g_dDpiScaleY, dpi / 96.0);
    EXPECT_EQ(g_rcWorkArea.right, 1024);
    EXPECT_EQ(g_rcWorkArea.bottom, 738);
    EXPECT_EQ(g_blendFunction.SourceConstantAlpha, 255);
    EXPECT_EQ(g_blendFunction.AlphaFormat, AC_SRC_ALPHA);
    EXPECT_EQ(g_strAppFolder, u"C:\\Program Files\\Sonavel");
  }
}

TEST(CQuenbyApp, MediaCenterFromItsKeysAndOnVistaTheShellKey) {
  // A REG_DWORD is stored low byte first, so these arrays are the values 0 and 1.
  const BYTE zero[4] = {0, 0, 0, 0};
  const BYTE one[4] = {1, 0, 0, 0};
  struct Case {
    WindowsVersion version;
    const BYTE* installed;  // null: the key without the value; no key when `key` is false
    bool key, ehshell, expected;
  };
  // The key alone counts as Media Center when it has no Installed value, while an Installed value
  // of 0 turns it off. On Vista the shell key can still turn it on.
  const Case cases[] = {
      {WindowsVersion::XP, nullptr, false, false, false},
      {WindowsVersion::XP, nullptr, true, false, true},
      {WindowsVersion::XP, one, true, false, true},
      {WindowsVersion::XP, zero, true, false, false},
      {WindowsVersion::XP, zero, true, true, false},  // the shell key counts on Vista only
      {WindowsVersion::Vista, zero, true, true, true},
  };
  for (const Case& c : cases) {
    PanelSession session;
    session.SetVersion(c.version);
    auto& registry = session.Machine()->Get<platform::Registry>();
    const std::u16string mediaCenter = u"HKEY_LOCAL_MACHINE\\SYSTEM\\WPA\\MediaCenter";
    if (c.key && c.installed != nullptr)
      registry.SetValueAt(mediaCenter, u"Installed", REG_DWORD, std::span<const BYTE>(c.installed, 4));
    else if (c.key)
      registry.SetValueAt(mediaCenter, u"Other", REG_DWORD, std::span<const BYTE>(one, 4));
    if (c.ehshell)
      registry.SetValueAt(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Applications\\ehshell.exe\\Shell\\Open\\Command",
                          u"", REG_SZ, std::span<const BYTE>(zero, 2));
    session.Start(u"");
    session.End();
    EXPECT_EQ(g_bMediaCenter.load(), c.expected) << c.key << c.ehshell;
  }
}

#ifdef SONAVEL_EXE_PATH
// The program as an OS process of its own (not built in the thread-sanitizer build).
TEST(Sonavel, CloseOnAFreshMachineFolderEndsAtOnceWithoutWindowOrRegistryWrite) {
  // The process id keeps test runs going on at the same time out of each other's folder; the
  // removal below clears what an earlier process with the same id may have left.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sonavel-close-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string machineVariable = "SONAVEL_MACHINE=" + folder.string();
  // The list holds bare pointers into machineVariable and environ, so both must stay unchanged
  // until the spawn. An inherited SONAVEL_MACHINE is dropped below, leaving the child a single,
  // unambiguous setting.
  std::vector<char*> environment{const_cast<char*>(machineVariable.c_str())};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("SONAVEL_MACHINE=", 0) != 0) environment.push_back(*e);
  // posix_spawn finds the end of the environment by this null pointer, as it does for argv.
  environment.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(SONAVEL_EXE_PATH), const_cast<char*>("/Close"), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so 0 means success.
  ASSERT_EQ(posix_spawn(&pid, SONAVEL_EXE_PATH, nullptr, nullptr, argv.data(), environment.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status is meaningful only after a normal exit, so a child ended by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "Registry.reg"));
  std::filesystem::remove_all(folder);
}
#endif

}  // namespace
