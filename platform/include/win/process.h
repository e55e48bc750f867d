// The running program: its command line, its executable and the modules it has loaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

namespace platform {

// The C runtime's rules: the program name runs to the next blank, or from a double quote to the
// next one, untouched. Then arguments are separated by blanks and tabs outside double quotes;
// 2n backslashes before a double quote give n backslashes and the quote opens or closes
// quoting, 2n+1 give n backslashes and a literal quote; inside quotes "" gives one literal
// quote; other backslashes stay as they are.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);
// What a program's WinMain receives: the command line after the program name and the blanks
// that follow it.
std::u16string_view CommandTail(std::u16string_view commandLine);

}  // namespace platform
