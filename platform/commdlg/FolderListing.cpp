/*
 * Reads a folder with the Win32 find calls, drops the files the filter refuses, and sorts what is
 * left for display.
 */
#include "platform/commdlg/FolderListing.h"

#include <algorithm>

#include "win/files.h"
#include "win/text.h"

namespace platform {

std::vector<FolderEntry> ListFolder(const std::u16string& folder, const FileFilter* filter) {
  std::vector<FolderEntry> entries;
  std::u16string pattern = folder;
  // A root such as "C:\" already ends in a backslash, so none is added.
  if (!pattern.empty() && pattern.back() != u'\\') pattern += u'\\';
  pattern += u'*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::u16string name = found.cFileName;
    if (name == u"." || name == u"..") continue;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Folders bypass the filter; with "*.exe" chosen the user could otherwise not walk into them.
    if (isFolder || filter == nullptr || filter->Matches(name)) entries.push_back(FolderEntry{name, isFolder});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    // When the kinds differ, the folder comes first; names are compared only within a kind.
    if (a.folder != b.folder) return a.folder;
    return lstrcmpiW(a.name.c_str(), b.name.c_str()) < 0;
  });
  return entries;
}

}  // namespace platform
