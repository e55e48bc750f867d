/*
 * Resolves a program name or a whole command line to an existing file. FindCommandProgram cuts
 * candidate names from the line and passes them to SearchProgram, which adds a missing extension
 * and, for a bare name, walks the search folders; FindFile makes the final check that the file
 * exists. The output is filled in only on success, so failed candidates leave it as it was.
 */
#include "platform/process/ProgramSearch.h"

#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/RunningProgram.h"
#include "platform/process/Environment.h"
#include "win/errors.h"
#include "win/files.h"

namespace platform {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool HasFolder(std::u16string_view name) {
  return name.find_first_of(u"\\/:") != std::u16string_view::npos;
}

// The dot must come after the last separator: in "C:\a.b\tool" it sits at 4 and the separator at
// 6, so there is no extension.
bool HasExtension(std::u16string_view name) {
  const size_t start = name.find_last_of(u"\\/:");
  const size_t dot = name.rfind(u'.');
  return dot != std::u16string_view::npos && (start == std::u16string_view::npos || dot > start);
}

DWORD FindFile(std::u16string_view path, ProgramFile& out) {
  ResolvedPath resolved;
  if (DWORD error = FileSystem::Current().ResolveExisting(path, resolved); error != ERROR_SUCCESS) return error;
  if (resolved.isDirectory) return ERROR_ACCESS_DENIED;
  out.path = resolved.Text();
  out.host = resolved.host;
  return ERROR_SUCCESS;
}

std::vector<std::u16string> SearchFolders() {
  KnownFolders& known = KnownFolders::Current();
  bool ignored = false;
  std::vector<std::u16string> folders;
  const std::u16string executable = RunningProgram::Current().ExecutablePath();
  folders.push_back(executable.substr(0, executable.rfind(u'\\')));
  folders.push_back(FileSystem::Current().CurrentDirectory().Text());
  if (auto system = known.Folder(CSIDL_SYSTEM, ignored)) folders.push_back(*system);
  const std::u16string windows = known.WindowsFolder();
  folders.push_back(windows + u"\\System");
  folders.push_back(windows);
  const std::u16string path = Environment::Current().Get(u"PATH").value_or(u"");
  // Empty entries are skipped. The last entry sets end to the size, so start becomes size + 1 and
  // the loop stops; an empty PATH adds nothing.
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(u';', start);
    if (end == std::u16string::npos) end = path.size();
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

}  // namespace

DWORD FindApplication(std::u16string_view name, ProgramFile& out) { return FindFile(name, out); }

DWORD SearchProgram(std::u16string_view name, ProgramFile& out) {
  std::u16string file(name);
  if (!HasExtension(file)) file += u".exe";
  if (HasFolder(file)) return FindFile(file, out);
  for (const std::u16string& folder : SearchFolders()) {
    std::u16string candidate = folder;
    if (candidate.empty() || candidate.back() != u'\\') candidate += u'\\';
    // Whatever the error, the next folder is tried, so a bare name that fails gives
    // ERROR_FILE_NOT_FOUND.
    if (FindFile(candidate + file, out) == ERROR_SUCCESS) return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

DWORD FindCommandProgram(std::u16string_view line, ProgramFile& out) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  line.remove_prefix(start);
  if (line.empty()) return ERROR_PATH_NOT_FOUND;
  if (line[0] == u'"') {
    const size_t close = line.find(u'"', 1);
    // For the line "a b" c the closing quote is at 4, giving the three characters a b; without a
    // closing quote the rest of the line is the name.
    return SearchProgram(line.substr(1, close == std::u16string_view::npos ? close : close - 1), out);
  }
  DWORD error = ERROR_FILE_NOT_FOUND;
  // Running i up to the size itself makes the whole line the last candidate.
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && !IsBlank(line[i])) continue;
    if (i > 0 && IsBlank(line[i - 1])) continue;  // one try per run of blanks
    error = SearchProgram(line.substr(0, i), out);
    if (error == ERROR_SUCCESS) return error;
  }
  return error;
}

}  // namespace platform
