/*
 * Implements the Windows process calls on top of the simulated machine. CreateProcessW gathers the
 * caller's arguments into a ProcessStart, finds the program file and hands both to the
 * ProcessLauncher, which fills in the process information. The query functions turn a handle back
 * into its Process object and read from that or from the machine.
 */
#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "platform/kernel/Kernel.h"
#include "platform/process/Process.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/process/ProgramSearch.h"
#include "win/errors.h"
#include "win/process.h"

using platform::FailWith;

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID, LPCWSTR lpCurrentDirectory,
                    LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  if ((lpApplicationName == nullptr && lpCommandLine == nullptr) || lpStartupInfo == nullptr ||
      lpProcessInformation == nullptr)
    return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  platform::FileSystem& files = platform::FileSystem::Current();
  platform::ProcessStart start;
  // Without a command line the application name serves as one, so the program always gets some
  // text.
  start.commandLine = lpCommandLine != nullptr ? lpCommandLine : lpApplicationName;
  start.inheritHandles = bInheritHandles != FALSE;
  start.creationFlags = dwCreationFlags;
  // The show command counts only when its flag is set; otherwise the default of ProcessStart
  // stands.
  if ((lpStartupInfo->dwFlags & STARTF_USESHOWWINDOW) != 0) start.showCommand = lpStartupInfo->wShowWindow;
  start.currentDirectory = files.CurrentDirectory().Text();
  if (lpCurrentDirectory != nullptr) {
    platform::ResolvedPath folder;
    // Checked before the program search, so a bad folder gives ERROR_DIRECTORY even if the program
    // is missing too. A path that exists but is a file fails the same way.
    if (files.ResolveExisting(lpCurrentDirectory, folder) != ERROR_SUCCESS || !folder.isDirectory)
      return FailWith(ERROR_DIRECTORY, FALSE);
    start.currentDirectory = folder.Text();
  }

  platform::ProgramFile file;
  // A given application name alone decides which file runs; the command line is searched only
  // without one.
  DWORD error = lpApplicationName != nullptr ? platform::FindApplication(lpApplicationName, file)
                                             : platform::FindCommandProgram(start.commandLine, file);
  if (error == ERROR_SUCCESS) error = platform::ProcessLauncher::Current().Launch(file, start, *lpProcessInformation);
  if (error != ERROR_SUCCESS) return FailWith(error, FALSE);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto process = platform::HandleObject<platform::Process>(hProcess);
  if (!process) return FALSE;
  // The handle is checked first, so a bad handle with a null pointer fails for the handle.
  if (lpExitCode == nullptr) return FailWith(ERROR_NOACCESS, FALSE);
  *lpExitCode = process->ExitCode();
  return TRUE;
}

void ExitProcess(UINT uExitCode) { platform::ProcessLauncher::Current().Exit(uExitCode); }

BOOL IsWow64Process(HANDLE hProcess, PBOOL Wow64Process) {
  // The current process is accepted by comparison, without a lookup of its handle.
  if (hProcess != GetCurrentProcess() && !platform::HandleObject<platform::Process>(hProcess)) return FALSE;
  // The handle only has to be valid: the answer depends on the machine alone, so on a 64-bit one
  // each process gets TRUE.
  if (Wow64Process == nullptr) return FailWith(ERROR_NOACCESS, FALSE);
  *Wow64Process = platform::Machine::Current().SixtyFourBit() ? TRUE : FALSE;
  return TRUE;
}
