/*
 * Lists the entries of a folder that match a pattern, behind the FindFirstFileW family. The
 * FileSearch constructor does the whole search at once: it reads and sorts the names, works out
 * short names, filters, and stores a filled record for each match. Next only steps an index
 * through those records under a mutex, so later changes in the folder do not show. FindFirstFileW
 * takes the first record itself before it hands out a handle, and the other two functions find the
 * search again through that handle.
 */
#include "platform/files/FileSearch.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/files/CallerText.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "platform/files/HostName.h"
#include "platform/text/NoCase.h"
#include "platform/files/ShortName.h"
#include "platform/files/Wildcard.h"
#include "platform/kernel/Kernel.h"

namespace platform {
namespace {

// 100-nanosecond intervals from 1601 to 1970.
constexpr ULONGLONG kUnixEpochInFileTime = 116444736000000000ull;

// One second is 10,000,000 ticks and a tick is 100 ns, so 1 s and 250 ns add 10,000,002 to the
// epoch; the remaining 50 ns are dropped.
FILETIME FileTimeOf(const timespec& t) {
  const ULONGLONG ticks = kUnixEpochInFileTime + static_cast<ULONGLONG>(t.tv_sec) * 10000000ull +
                          static_cast<ULONGLONG>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

bool Describe(const std::filesystem::path& host, std::u16string_view name, std::u16string_view shortName,
              WIN32_FIND_DATAW& data) {
  struct stat st {};
  // stat follows links, so a link whose target is gone fails here, as does an entry removed since
  // the names were read; the constructor then leaves it out.
  if (::stat(host.c_str(), &st) != 0) return false;
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = AttributesOf(host);
  // POSIX stat has no creation time, so the modification time fills both fields.
  data.ftCreationTime = FileTimeOf(st.st_mtim);
  data.ftLastWriteTime = FileTimeOf(st.st_mtim);
  data.ftLastAccessTime = FileTimeOf(st.st_atim);
  if (!S_ISDIR(st.st_mode)) {
    // The size is split in two halves: 5 GiB gives high 1 and low 1073741824. Folders keep the
    // zeros set above.
    data.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
    data.nFileSizeLow = static_cast<DWORD>(st.st_size);
  }
  CopyTruncated(name, data.cFileName, MAX_PATH);
  if (shortName != name) CopyTruncated(shortName, data.cAlternateFileName, 14);
  return true;
}

}  // namespace

FileSearch::FileSearch(Kernel& kernel, const std::filesystem::path& folder, bool isRoot, std::u16string_view pattern)
    : KernelObject(kernel) {
  std::vector<std::u16string> names = FolderNames(folder);
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return Upcase(a) < Upcase(b); });
  // Inserted after the sort so that the two dot names stay in front, and before ShortNames so that
  // both lists share the same indexes.
  if (!isRoot) names.insert(names.begin(), {u".", u".."});
  const std::vector<std::u16string> shortNames = ShortNames(names);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::u16string& name = names[i];
    const std::u16string& shortName = shortNames[i];
    // An entry is kept when either its long or its short name matches; the short one is tried only
    // if it differs.
    if (!MatchesPattern(pattern, name) && (shortName == name || !MatchesPattern(pattern, shortName))) continue;
    const std::filesystem::path host = name == u"."    ? folder
                                       : name == u".." ? folder.parent_path()
                                                       : folder / HostNameFromWindows(name).value_or(std::string());
    WIN32_FIND_DATAW data;
    if (Describe(host, name, shortName, data)) found_.push_back(data);
  }
}

bool FileSearch::Next(WIN32_FIND_DATAW& data) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (next_ >= found_.size()) return false;
  data = found_[next_++];
  return true;
}

}  // namespace platform

using platform::FailWith;
using platform::FileSearch;

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (lpFindFileData == nullptr) return FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  const std::u16string_view pattern = platform::ViewOf(lpFileName);
  platform::ResolvedPath where;
  if (DWORD error = platform::FileSystem::Current().Resolve(pattern, where, true); error != ERROR_SUCCESS)
    return FailWith(error, INVALID_HANDLE_VALUE);
  // A folder's own path, or one ending in a separator, names nothing to list.
  if (where.path.IsRoot() || platform::IsPathSeparator(pattern.back()))
    return FailWith(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  platform::Kernel& kernel = platform::Kernel::Current();
  // The folder searched is the parent of the resolved path, and the pattern is the last name as
  // the caller spelled it, not as stored.
  auto search = std::make_shared<FileSearch>(kernel, where.host.parent_path(), where.path.Parent().IsRoot(),
                                             where.requestedName);
  // Taken before the handle is added, so a search without matches never gets one.
  if (!search->Next(*lpFindFileData)) return FailWith(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  return kernel.Handles().Add(std::move(search));
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto search = platform::Kernel::Current().Object<FileSearch>(hFindFile);
  if (!search) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  if (lpFindFileData == nullptr) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  if (!search->Next(*lpFindFileData)) return FailWith(ERROR_NO_MORE_FILES, FALSE);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  platform::Kernel& kernel = platform::Kernel::Current();
  // The lookup comes first, so Close is not reached for a handle that yields no FileSearch.
  if (!kernel.Object<FileSearch>(hFindFile) || !kernel.Handles().Close(hFindFile))
    return FailWith(ERROR_INVALID_HANDLE, FALSE);
  return TRUE;
}
