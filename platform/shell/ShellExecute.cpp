/*
 * Opens a URL, a program or a document and answers with the shell's number. ShellExecuteW tries
 * the target in that order: a text with a URL scheme goes to the scheme's command, a path ending
 * in .exe or .com is searched for, and the rest must exist on disk and have a class with a command
 * for the verb. Successful lookups end in Run, which starts the process; refusals go through
 * Failure, which also sets the last error.
 */
#include "platform/files/CallerText.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "platform/process/ProgramSearch.h"
#include "platform/shell/Associations.h"
#include "platform/text/NoCase.h"
#include "win/errors.h"
#include "win/process.h"
#include "win/shell.h"

namespace platform {
namespace {

// A value above 32 says the shell started something.
constexpr INT_PTR kStarted = 42;

HINSTANCE Result(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

// The shell's result for a failed start: the small Windows error codes stand as they are.
HINSTANCE Failure(DWORD error) {
  // GetLastError keeps the exact code, as two codes below can share one result.
  SetLastError(error);
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return Result(SE_ERR_FNF);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return Result(SE_ERR_PNF);
    // ERROR_BAD_EXE_FORMAT is 193, which is above 32 and would read as a success.
    case ERROR_BAD_EXE_FORMAT:
      return Result(ERROR_BAD_FORMAT);
    case ERROR_NO_ASSOCIATION:
      return Result(SE_ERR_NOASSOC);
    default:
      return Result(SE_ERR_ACCESSDENIED);
  }
}

// The last dot counts only when no separator follows it: in C:\a.b\tool it belongs to the folder,
// so the path has no extension.
bool IsProgram(std::u16string_view path) {
  const size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || path.find_first_of(u"\\/", dot) != std::u16string_view::npos) return false;
  const std::u16string extension = Upcase(path.substr(dot));
  return extension == u".EXE" || extension == u".COM";
}

// Strips one matching pair only. A lone quote stays, and "" becomes empty, which ShellExecuteW
// refuses as a file not found.
std::u16string_view Unquoted(std::u16string_view text) {
  if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') return text.substr(1, text.size() - 2);
  return text;
}

// The command line is taken by value because CreateProcessW may write into its buffer.
HINSTANCE Run(LPCWSTR application, std::u16string commandLine, LPCWSTR directory, INT show) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &info))
    return Failure(GetLastError());
  // The caller gets no process handle, so both would leak if they stayed open here.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return Result(kStarted);
}

}  // namespace
}  // namespace platform

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd) {
  using namespace platform;
  const std::u16string_view target = Unquoted(ViewOf(lpFile));
  const std::u16string_view verb = ViewOf(lpOperation);
  const std::u16string_view parameters = ViewOf(lpParameters);
  if (target.empty()) return Failure(ERROR_FILE_NOT_FOUND);

  if (auto scheme = UrlScheme(target)) {
    auto command = VerbCommand(*scheme, verb);
    if (!command) return Failure(ERROR_NO_ASSOCIATION);
    return Run(nullptr, FillCommand(*command, target, parameters), lpDirectory, nShowCmd);
  }

  std::u16string path(target);
  // Only a bare name is joined to the folder; one with a separator or a colon stands as given.
  if (lpDirectory != nullptr && path.find_first_of(u"\\/:") == std::u16string::npos)
    path = std::u16string(lpDirectory) + u"\\" + path;
  if (IsProgram(path)) {
    ProgramFile program;
    if (DWORD error = SearchProgram(path, program); error != ERROR_SUCCESS) return Failure(error);
    // The quotes keep a path with spaces together as the first argument.
    std::u16string line = u"\"" + program.path + u"\"";
    if (!parameters.empty()) line += u" " + std::u16string(parameters);
    return Run(program.path.c_str(), line, lpDirectory, nShowCmd);
  }

  ResolvedPath document;
  if (DWORD error = FileSystem::Current().ResolveExisting(path, document); error != ERROR_SUCCESS)
    return Failure(error);
  // The resolved path, not the caller's text, picks the class and fills the command.
  auto fileClass = FileClass(document.Text());
  auto command = fileClass ? VerbCommand(*fileClass, verb) : std::nullopt;
  if (!command) return Failure(ERROR_NO_ASSOCIATION);
  return Run(nullptr, FillCommand(*command, document.Text(), parameters), lpDirectory, nShowCmd);
}
