// How a program start finds its program file, as CreateProcessW does.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "win/types.h"

namespace platform {

struct ProgramFile {
  std::u16string path;  // the Windows path, existing names spelled as stored
  std::filesystem::path host;
};

// The file an application name names, relative to the current directory: no search and no
// extension added. ERROR_SUCCESS, or the error of the path (ERROR_ACCESS_DENIED for a folder).
DWORD FindApplication(std::u16string_view name, ProgramFile& out);
// A program name as a command line or the shell gives it: ".exe" is added when its last name has
// no extension; a name without a folder is looked for in the executable's folder, the current
// directory, the system folder, the 16-bit system folder, the Windows folder and each PATH folder.
DWORD SearchProgram(std::u16string_view name, ProgramFile& out);
// The program a command line starts: a quoted first token as it stands; an unquoted line tried at
// each blank in turn ("C:\Program Files\A\a.exe" first tries "C:\Program.exe"), then whole. The
// error is that of the last name tried.
DWORD FindCommandProgram(std::u16string_view commandLine, ProgramFile& out);

}  // namespace platform
