// The running program: its command line, its executable and the modules it has loaded; other
// programs it starts; the environment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/kernel.h"
#include "win/types.h"

// The running program's command line. The text stays valid until a test sets another one.
LPWSTR GetCommandLineW();
// The arguments of a command line, split as the C runtime splits them (see
// platform::SplitCommandLine); an empty line gives the executable's path alone. The result is
// one block, the argument pointers followed by the texts; release it with LocalFree.
LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs);
// The Windows path of the executable (module null) or of a loaded module. A path longer than
// the buffer is cut to nSize - 1 characters and a terminator, and nSize is returned with
// ERROR_INSUFFICIENT_BUFFER; an unknown module gives 0 and ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

// Starting programs.
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The program file is lpApplicationName when given (no search, no default extension), else the
// command line's first token: a quoted one as it stands; an unquoted one with blanks by trying
// each blank-ended prefix in turn, then the whole line. A token without a folder is searched
// for in the executable's folder, the current directory, the system folders and PATH, with
// ".exe" added when it has no extension. A file that is no program image gives
// ERROR_BAD_EXE_FORMAT. Both handles are waitable and signalled when the program ends.
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);
// STILL_ACTIVE while the process runs.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
[[noreturn]] void ExitProcess(UINT uExitCode);
// Whether the process is a 32-bit program on 64-bit Windows: every program here is 32-bit, so
// this is whether the machine runs 64-bit Windows.
BOOL IsWow64Process(HANDLE hProcess, PBOOL Wow64Process);

// The environment. %NAME% is replaced by the variable's value, names compared without regard to
// case; unknown names and lone percent signs stay. Returns the characters needed, terminator
// included; a buffer too small for them receives an empty text.
DWORD ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize);

namespace platform {

// The C runtime's rules: the program name runs to the next blank, or from a double quote to the
// next one, untouched. Then arguments are separated by blanks and tabs outside double quotes;
// 2n backslashes before a double quote give n backslashes and the quote opens or closes
// quoting, 2n+1 give n backslashes and a literal quote; inside quotes "" gives one literal
// quote; other backslashes stay as they are.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);
// A program's entry on the host: its command line becomes the executable's quoted path followed
// by the host arguments (UTF-8), each quoted when it holds a blank or is empty.
void StartFromHostArguments(int argc, char** argv);
// What a program's WinMain receives: the command line after the program name and the blanks
// that follow it.
std::u16string_view CommandTail(std::u16string_view commandLine);

}  // namespace platform
