/*
 * Checks process creation from CreateProcessW down to the launcher's records, with a new test
 * machine for each test. Tests plant program files, start them through Start, and compare the
 * result with the last recorded module, the handle count or the state of the process. They cover
 * how the program file is found, the errors of starts that fail, programs that end at once or run
 * until they quit, ExitProcess and IsWow64Process. A file must be planted or bound before its
 * start, since an unbound file is refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/RunningProgram.h"
#include "platform/files/tests/TestText.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "platform/process/Environment.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/resources/VersionFile.h"
#include "platform/user/SimulatedProgram.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/process.h"
#include "win/user.h"

namespace {

using platform::ProcessLauncher;
using platform::ProcessStart;
using platform::SimulatedProgram;
using platform::TestMachine;

void Plant(std::u16string_view path) { ASSERT_EQ(ProcessLauncher::Current().PlantProgram(path), ERROR_SUCCESS); }

// Makes the folders and writes through the host path, and binds nothing, so the file exists but
// cannot be started until a test binds it.
void PlantText(std::u16string_view path) {
  auto& files = platform::FileSystem::Current();
  std::u16string folder(path.substr(0, path.rfind(u'\\')));
  ASSERT_TRUE(files.MakeFolders(folder));
  std::ofstream(files.HostPath(path)) << "not a program\n";
}

struct Started {
  BOOL ok;
  DWORD error;
  PROCESS_INFORMATION info;
};

// Starts as LaunchExecutable does: no application name, a writable copy of the line.
Started Start(std::u16string_view line, LPCWSTR application = nullptr, LPCWSTR folder = nullptr) {
  std::u16string writable(line);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  Started result{};
  SetLastError(ERROR_SUCCESS);
  // An empty line is passed as null only beside an application name; without one it goes in as an
  // empty writable buffer.
  result.ok = CreateProcessW(application, line.empty() && application ? nullptr : writable.data(), nullptr, nullptr,
                             FALSE, NORMAL_PRIORITY_CLASS, nullptr, folder, &startup, &result.info);
  result.error = GetLastError();
  return result;
}

void CloseBoth(const PROCESS_INFORMATION& info) {
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_TRUE(CloseHandle(info.hThread));
}

std::u16string LastModule() {
  auto starts = ProcessLauncher::Current().Starts();
  return starts.empty() ? u"" : starts.back().module;
}

// machine_ stays first: members are set up in declaration order, and handles_ refers to the
// current kernel's table, so the test machine must exist by then.
class CreateProcess : public ::testing::Test {
 protected:
  TestMachine machine_;
  platform::HandleTable& handles_ = platform::Kernel::Current().Handles();
};

TEST_F(CreateProcess, AnUnquotedLineWithBlanksTriesEachPrefixFirst) {
  Plant(u"C:\\Program Files\\Player\\player.exe");
  const std::u16string line = u"C:\\Program Files\\Player\\player.exe /play";

  Started quotedFirst = Start(u"\"C:\\Program Files\\Player\\player.exe\" /play");
  ASSERT_TRUE(quotedFirst.ok);
  CloseBoth(quotedFirst.info);
  EXPECT_EQ(Narrow(LastModule()), "C:\\Program Files\\Player\\player.exe");

  // The line is tried as C:\Program.exe, which is not there yet, and then up to the blank before
  // /play, which names the planted file.
  Started unquoted = Start(line);
  ASSERT_TRUE(unquoted.ok);
  CloseBoth(unquoted.info);
  EXPECT_EQ(Narrow(LastModule()), "C:\\Program Files\\Player\\player.exe");

  // A planted C:\Program.exe wins for the unquoted line only.
  Plant(u"C:\\Program.exe");
  ASSERT_TRUE(Start(line).ok);
  EXPECT_EQ(Narrow(LastModule()), "C:\\Program.exe");
  ASSERT_TRUE(Start(u"\"C:\\Program Files\\Player\\player.exe\" /play").ok);
  EXPECT_EQ(Narrow(LastModule()), "C:\\Program Files\\Player\\player.exe");

  // Then a folder's first word, one try per run of blanks.
  Plant(u"C:\\Program Files\\My.exe");
  ASSERT_TRUE(Start(u"C:\\Program  Files\\My Player\\run.exe").ok);  // "C:\Program  Files" has no such file
  EXPECT_EQ(Narrow(LastModule()), "C:\\Program.exe");
  DeleteFileW(u"C:\\Program.exe");
  // The second candidate ends at the blank after My; it has no extension, so .exe is added and it
  // names the file just planted.
  ASSERT_TRUE(Start(u"C:\\Program Files\\My Player\\run.exe").ok);
  EXPECT_EQ(Narrow(LastModule()), "C:\\Program Files\\My.exe");

  auto starts = ProcessLauncher::Current().Starts();
  // Six starts in order: quoted, unquoted, unquoted, quoted, double blank, My Player; index 1 is
  // the first unquoted one.
  ASSERT_EQ(starts.size(), 6u);
  EXPECT_EQ(Narrow(starts[1].commandLine), Narrow(line));  // exactly as given
  EXPECT_EQ(starts[1].creationFlags, NORMAL_PRIORITY_CLASS);
  EXPECT_FALSE(starts[1].inheritHandles);
}

TEST_F(CreateProcess, ABareNameIsSearchedForAsWindowsDoes) {
  auto& files = platform::FileSystem::Current();
  platform::RunningProgram::Current().SetExecutablePath(u"C:\\App\\Sonavel.exe");
  ASSERT_TRUE(files.MakeFolders(u"C:\\Work"));
  ASSERT_TRUE(files.SetCurrentDirectory(u"C:\\Work"));
  platform::Environment::Current().Set(u"PATH", u"C:\\Tools;;C:\\More Tools");
  Plant(u"C:\\More Tools\\tool.exe");
  Plant(u"C:\\More Tools\\helper.com");
  Plant(u"C:\\WINDOWS\\system32\\tool.exe");
  Plant(u"C:\\Work\\tool.exe");
  Plant(u"C:\\App\\tool.exe");
  Plant(u"C:\\WINDOWS\\System\\old.exe");
  Plant(u"C:\\WINDOWS\\notepad.exe");

  // tool.exe sits in four places and the executable's folder wins. helper.com keeps its own
  // extension and is reached only through PATH, old gets .exe and is found in the 16-bit system
  // folder, and the quoted name drops its quotes before the search.
  const struct {
    std::u16string_view line;
    const char* module;
  } cases[] = {
      {u"tool -x", "C:\\App\\tool.exe"},
      {u"helper.com", "C:\\More Tools\\helper.com"},
      {u"old", "C:\\WINDOWS\\System\\old.exe"},
      {u"\"notepad\" file.txt", "C:\\WINDOWS\\notepad.exe"},
      {u"..\\WINDOWS\\notepad.exe", "C:\\WINDOWS\\notepad.exe"},  // a folder: the current directory only
  };
  for (const auto& c : cases) {
    Started started = Start(c.line);
    ASSERT_TRUE(started.ok) << Narrow(c.line) << " error " << started.error;
    CloseBoth(started.info);
    EXPECT_EQ(Narrow(LastModule()), c.module);
  }
  // Each round removes the present winner, in search order, so after three rounds only the copy in
  // the last PATH folder is left to be found.
  for (const char16_t* gone : {u"C:\\App\\tool.exe", u"C:\\Work\\tool.exe", u"C:\\WINDOWS\\system32\\tool.exe"}) {
    ASSERT_TRUE(DeleteFileW(gone));
    ASSERT_TRUE(Start(u"tool").ok);
  }
  EXPECT_EQ(Narrow(LastModule()), "C:\\More Tools\\tool.exe");

  // An application name is taken as it stands: no search and no extension.
  Started named = Start(u"anything at all", u"..\\More Tools\\tool.exe");
  ASSERT_TRUE(named.ok);
  CloseBoth(named.info);
  EXPECT_EQ(Narrow(ProcessLauncher::Current().Starts().back().commandLine), "anything at all");
  // tool.exe is now gone from C:\Work, and the copy on the PATH does not count for an application
  // name.
  EXPECT_EQ(Start(u"", u"tool.exe").error, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Start(u"", u"C:\\More Tools\\tool").error, ERROR_FILE_NOT_FOUND);
}

TEST_F(CreateProcess, FailuresSayWhyAndLeaveNoHandle) {
  PlantText(u"C:\\Data\\notes.exe");
  ASSERT_EQ(platform::WriteProgramFile(u"C:\\Data\\image.exe", nullptr), ERROR_SUCCESS);
  Plant(u"C:\\Data\\run.exe");
  Plant(u"C:\\Data\\gone.exe");
  ProcessLauncher::Current().Unbind(u"C:\\Data\\gone.exe");
  const size_t before = handles_.Count();
  // The table separates the stages: finding the file, refusing one without a binding, refusing a
  // folder as the program, and refusing a start directory that is a file or does not exist. A line
  // of blanks holds no name at all and gives ERROR_PATH_NOT_FOUND.
  const struct {
    std::u16string_view line;
    LPCWSTR application;
    LPCWSTR folder;
    DWORD error;
  } cases[] = {
      {u"C:\\Data\\missing.exe", nullptr, nullptr, ERROR_FILE_NOT_FOUND},
      {u"\"C:\\No Folder\\x.exe\"", nullptr, nullptr, ERROR_PATH_NOT_FOUND},
      {u"nowhere-to-be-found", nullptr, nullptr, ERROR_FILE_NOT_FOUND},
      {u"C:\\Data\\notes.exe", nullptr, nullptr, ERROR_BAD_EXE_FORMAT},  // a file bound to no program
      {u"C:\\Data\\image.exe", nullptr, nullptr, ERROR_BAD_EXE_FORMAT},  // a program image, but bound to none
      {u"C:\\Data\\gone.exe", nullptr, nullptr, ERROR_BAD_EXE_FORMAT},
      {u"", u"C:\\Data", nullptr, ERROR_ACCESS_DENIED},
      {u"C:\\Data\\run.exe", nullptr, u"C:\\Data\\run.exe", ERROR_DIRECTORY},
      {u"C:\\Data\\run.exe", nullptr, u"C:\\Nowhere", ERROR_DIRECTORY},
      {u"   ", nullptr, nullptr, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    Started started = Start(c.line, c.application, c.folder);
    EXPECT_FALSE(started.ok) << Narrow(c.line);
    EXPECT_EQ(started.error, c.error) << Narrow(c.line);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(handles_.Count(), before);
  // Launch records a start only after it has found a binding, so refused starts leave no trace.
  EXPECT_TRUE(ProcessLauncher::Current().Starts().empty());
}

TEST_F(CreateProcess, AFileBoundToAnExitCodeEndsAtOnceWithIt) {
  ASSERT_EQ(platform::WriteVersionFile(u"C:\\Tools\\versioned.exe", platform::VersionResource{}), ERROR_SUCCESS);
  ProcessLauncher::Current().BindEnding(u"C:\\Tools\\versioned.exe", 9);
  const size_t before = handles_.Count();
  Started started = Start(u"C:\\Tools\\versioned.exe a b", nullptr, u"C:\\Tools");
  ASSERT_TRUE(started.ok);
  EXPECT_EQ(handles_.Count(), before + 2);
  // A zero timeout does not wait, so this passes only if the process has already ended.
  EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(started.info.hThread, 0), WAIT_OBJECT_0);
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(started.info.hProcess, &code));
  EXPECT_EQ(code, 9u);
  EXPECT_NE(started.info.dwProcessId, GetCurrentProcessId());
  EXPECT_NE(started.info.dwThreadId, 0u);
  const ProcessStart record = ProcessLauncher::Current().Starts().back();
  EXPECT_EQ(record.processId, started.info.dwProcessId);
  EXPECT_EQ(Narrow(record.currentDirectory), "C:\\Tools");
  EXPECT_FALSE(record.simulated);
  CloseBoth(started.info);
  EXPECT_EQ(handles_.Count(), before);
  EXPECT_FALSE(GetExitCodeProcess(started.info.hProcess, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(CreateProcess, ABoundFileRunsItsSimulatedProgramUntilItQuits) {
  PlantText(u"C:\\Players\\player.exe");  // bound, so its content does not matter
  std::vector<std::unique_ptr<SimulatedProgram>> running;
  HWND window = nullptr;
  std::u16string seenLine;
  // The path differs in case from the file's, and still matches because keys are upcased. The
  // factory keeps the program in a unique_ptr, so the reference it returns stays valid when the
  // vector grows.
  ProcessLauncher::Current().Bind(u"c:\\players\\PLAYER.EXE", [&](const ProcessStart& start) -> SimulatedProgram& {
    seenLine = start.commandLine;
    running.push_back(std::make_unique<SimulatedProgram>(start.processId, start.end));
    window = running.back()->CreateWindow(u"PlayerWindow", u"Player", [](HWND, UINT, WPARAM, LPARAM) {
      return std::optional<LRESULT>();
    });
    return *running.back();
  });

  Started started = Start(u"\"C:\\Players\\player.exe\" /open \"song one.mp3\"");
  ASSERT_TRUE(started.ok) << started.error;
  EXPECT_EQ(Narrow(seenLine), "\"C:\\Players\\player.exe\" /open \"song one.mp3\"");
  ASSERT_NE(window, nullptr);
  DWORD windowProcess = 0;
  // The window was made inside the factory, before the start returned, yet its ids match those in
  // info: the launcher passes its process id to the program and takes the thread id from it.
  EXPECT_EQ(GetWindowThreadProcessId(window, &windowProcess), started.info.dwThreadId);
  EXPECT_EQ(windowProcess, started.info.dwProcessId);
  EXPECT_TRUE(ProcessLauncher::Current().Starts().back().simulated);

  EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(started.info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  // WM_QUIT's wParam becomes the exit code, here 7. The program ends in its own time, hence the
  // wait of up to five seconds; the thread must then be signalled too, without further waiting.
  EXPECT_TRUE(PostThreadMessageW(started.info.dwThreadId, WM_QUIT, 7, 0));
  EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(started.info.hThread, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(GetExitCodeProcess(started.info.hProcess, &code));
  EXPECT_EQ(code, 7u);
  CloseBoth(started.info);

  // Stopped by the test, it ends with 0.
  Started again = Start(u"C:\\Players\\player.exe");
  ASSERT_TRUE(again.ok);
  // running.back() is the program of the second start, as the factory ran again. The zero wait
  // after it requires that Stop has ended the process by the time it returns.
  running.back()->Stop();
  EXPECT_EQ(WaitForSingleObject(again.info.hProcess, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(again.info.hProcess, &code));
  EXPECT_EQ(code, 0u);
  CloseBoth(again.info);
}

struct ExitCalled {
  UINT code;
};

TEST_F(CreateProcess, ExitProcessEndsThroughTheMachinesHandler) {
  // Throwing unwinds out of the launcher's Exit before std::exit, which would otherwise end the
  // whole test run.
  ProcessLauncher::Current().SetExitHandler([](UINT code) { throw ExitCalled{code}; });
  try {
    ExitProcess(3);
    FAIL() << "ExitProcess returned";
  } catch (const ExitCalled& exit) {
    EXPECT_EQ(exit.code, 3u);
  }
}

TEST_F(CreateProcess, IsWow64ProcessFollowsTheMachine) {
  // The vista64 flag counts for Vista alone: XP stays FALSE with it set, and XP64 is TRUE with it
  // clear.
  const struct {
    platform::WindowsVersion version;
    bool vista64;
    BOOL expected;
  } cases[] = {
      {platform::WindowsVersion::XP, true, FALSE},
      {platform::WindowsVersion::XP64, false, TRUE},
      {platform::WindowsVersion::Vista, false, FALSE},
      {platform::WindowsVersion::Vista, true, TRUE},
  };
  for (const auto& c : cases) {
    machine_->SetVersion(c.version);
    machine_->SetVista64(c.vista64);
    // 2 is neither TRUE nor FALSE, so a result left unwritten would show; for the bad handle
    // below, 2 must survive.
    BOOL wow = 2;
    EXPECT_TRUE(IsWow64Process(GetCurrentProcess(), &wow));
    EXPECT_EQ(wow, c.expected);
  }
  BOOL wow = 2;
  EXPECT_FALSE(IsWow64Process(reinterpret_cast<HANDLE>(0x1234), &wow));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(wow, 2);
}

}  // namespace
