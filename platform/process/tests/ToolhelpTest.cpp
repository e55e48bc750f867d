/*
 * Checks process snapshots by walking them with the First and Next calls. Simulated programs are
 * started and stopped around the moment a snapshot is taken, to show that its list is fixed from
 * then on, and the handle count shows that closed snapshots and processes leave no handle behind.
 * A second test makes the calls that must fail and reads their errors.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/files/RunningProgram.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/user/SimulatedProgram.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/process.h"
#include "win/toolhelp.h"

namespace {

using platform::TestMachine;

// Every program of a new snapshot, by process id.
std::map<DWORD, std::u16string> Snapshot() {
  std::map<DWORD, std::u16string> programs;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  // Set once: the calls keep dwSize while they overwrite the rest of the entry.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    programs[entry.th32ProcessID] = entry.szExeFile;
  // The walk must stop because the entries ran out, not for another error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(CloseHandle(snapshot));
  return programs;
}

TEST(Toolhelp, ASnapshotListsTheProgramsRunningWhenItWasTaken) {
  TestMachine m;
  platform::RunningProgram::Current().SetExecutablePath(u"C:\\App\\Sonavel.exe");
  const std::size_t handles = platform::Kernel::Current().Handles().Count();
  platform::SimulatedProgram first(u"realplay.exe");
  auto second = std::make_unique<platform::SimulatedProgram>(u"notepad.exe");
  // once.exe is bound to an exit code, so it has ended before the first snapshot and appears in
  // neither.
  ASSERT_EQ(platform::ProcessLauncher::Current().PlantProgram(u"C:\\Tools\\once.exe"), ERROR_SUCCESS);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  WCHAR line[] = u"C:\\Tools\\once.exe";
  ASSERT_TRUE(CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);

  // Taken while notepad.exe still runs, before second is destroyed.
  HANDLE earlier = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  const DWORD secondId = second->ProcessId();
  second.reset();

  const std::map<DWORD, std::u16string> expected{{GetCurrentProcessId(), u"Sonavel.exe"},
                                                 {first.ProcessId(), u"realplay.exe"}};
  EXPECT_EQ(Snapshot(), expected);  // an ended program (and one that ended at once) is gone

  // The earlier snapshot still holds it, and starts again from its first entry.
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  int seen = 0;
  bool sawSecond = false;
  // Next on an unread snapshot begins at entry 0, so this loop sees all three programs: this one,
  // realplay.exe and notepad.exe.
  for (BOOL more = Process32NextW(earlier, &entry); more; more = Process32NextW(earlier, &entry), ++seen)
    sawSecond = sawSecond || entry.th32ProcessID == secondId;
  EXPECT_TRUE(sawSecond);
  // First goes back to entry 0 even after the list has run out.
  ASSERT_TRUE(Process32FirstW(earlier, &entry));
  EXPECT_EQ(entry.th32ProcessID, GetCurrentProcessId());
  EXPECT_EQ(seen, 3);
  CloseHandle(earlier);
  EXPECT_EQ(platform::Kernel::Current().Handles().Count(), handles);
}

TEST(Toolhelp, BadCallsFail) {
  TestMachine m;
  EXPECT_EQ(CreateToolhelp32Snapshot(0x8, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  // Two bytes short is enough to be refused, before the entry is written.
  entry.dwSize = sizeof(entry) - 2;
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
  EXPECT_FALSE(Process32FirstW(snapshot, nullptr));
  CloseHandle(snapshot);
  // The right size leaves the closed handle as the one thing wrong.
  entry.dwSize = sizeof(entry);
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
