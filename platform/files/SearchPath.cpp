// SearchPathW: a file name looked for in the caller's folders or the standard search order.
#include <string>
#include <vector>

#include "platform/files/CallerText.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/RunningProgram.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/kernel.h"

namespace {

// A caller's list replaces the standard order completely. Its empty parts are skipped, so
// "C:\a;;C:\b" gives two folders, and an empty list gives none.
std::vector<std::u16string> SearchFolders(LPCWSTR path) {
  std::vector<std::u16string> folders;
  if (path != nullptr) {
    std::u16string_view rest(path);
    while (!rest.empty()) {
      const auto semicolon = rest.find(u';');
      // On the last part semicolon is npos, and substr then takes what is left.
      const std::u16string_view folder = rest.substr(0, semicolon);
      if (!folder.empty()) folders.emplace_back(folder);
      if (semicolon == std::u16string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
    return folders;
  }
  // The order decides which of several equal names wins: the program's folder, the current
  // directory, the system folder, then the Windows folder.
  const std::u16string program = platform::RunningProgram::Current().ExecutablePath();
  if (const auto slash = program.rfind(u'\\'); slash != std::u16string::npos) folders.push_back(program.substr(0, slash));
  auto& files = platform::FileSystem::Current();
  folders.push_back(files.CurrentDirectory().Text());
  auto& known = platform::KnownFolders::Current();
  folders.push_back(known.SystemFolder());
  folders.push_back(known.WindowsFolder());
  return folders;
}

}  // namespace

DWORD SearchPathW(LPCWSTR lpPath, LPCWSTR lpFileName, LPCWSTR lpExtension, DWORD nBufferLength, LPWSTR lpBuffer,
                  LPWSTR* lpFilePart) {
  if (lpFileName == nullptr || *lpFileName == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name(lpFileName);
  const auto slash = name.find_last_of(u"\\/");
  // The search for a dot starts at the last separator, so one in a folder name does not count:
  // "dir.old\tool" still gets the extension.
  if (lpExtension != nullptr && name.find(u'.', slash == std::u16string::npos ? 0 : slash) == std::u16string::npos)
    name += lpExtension;
  auto& files = platform::FileSystem::Current();
  for (const std::u16string& folder : SearchFolders(lpPath)) {
    platform::WindowsPath base;
    platform::WindowsPath candidate;
    // The folder is made absolute against the current directory first, and the name is then read
    // relative to it. A folder that does not parse is passed over and does not end the search.
    if (platform::WindowsPath::Parse(folder, files.CurrentDirectory(), base) != ERROR_SUCCESS ||
        platform::WindowsPath::Parse(name, base, candidate) != ERROR_SUCCESS)
      continue;
    platform::ResolvedPath resolved;
    // A directory of the right name does not count as a hit, and later folders are still tried.
    if (files.Resolve(candidate.Text(), resolved) != ERROR_SUCCESS || !resolved.exists || resolved.isDirectory) continue;
    const std::u16string found = resolved.Text();
    const DWORD copied = platform::CopyOrNeed(found, lpBuffer, nBufferLength);
    // The returned count equals the path's length when the path was copied, while a buffer that is
    // too small gives the size needed. The file part is set just in the first case, as otherwise
    // it would point into text that was not written.
    if (lpFilePart != nullptr && copied == found.size()) *lpFilePart = lpBuffer + found.rfind(u'\\') + 1;
    return copied;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return 0;
}
