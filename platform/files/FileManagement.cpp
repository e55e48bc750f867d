// Files and folders by name: deletion, moves, copies, folders, attributes and 8.3 paths.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/files/AnsiText.h"
#include "platform/files/CallerText.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "platform/files/HostName.h"
#include "platform/files/ShareTable.h"
#include "platform/files/ShortName.h"
#include "platform/registry/Registry.h"
#include "win/files.h"

using platform::FailWith;
using platform::FileSystem;
using platform::ResolvedPath;
using platform::ViewOf;

namespace {

// Passed as the share mode when deleting or moving, so that the operation itself objects to no
// access that others already hold.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// CreateDirectoryW leaves room for an 8.3 name below the new folder.
constexpr size_t kLongestFolder = MAX_PATH - 12;

platform::ShareTable& Shares() { return platform::Machine::Current().Get<platform::ShareTable>(); }

// Where a name that does not exist yet is made: its folder and the spelling the caller gave.
std::filesystem::path NewHostPath(const ResolvedPath& target) {
  return target.host.parent_path() / platform::HostNameFromWindows(target.requestedName).value_or(std::string());
}

// Whether an existing file may be replaced or removed by name.
DWORD CheckRemovable(const ResolvedPath& item) {
  // The order decides the error: a read-only file that is also in use reports ERROR_ACCESS_DENIED,
  // not a sharing violation.
  if (item.isDirectory || item.path.IsRoot()) return ERROR_ACCESS_DENIED;
  if (platform::IsReadOnlyFile(item.host)) return ERROR_ACCESS_DENIED;
  if (!Shares().Allows(item.host, DELETE, kShareAll)) return ERROR_SHARING_VIOLATION;
  return ERROR_SUCCESS;
}

// The system keeps these moves under HKEY_LOCAL_MACHINE, which only an administrator may write.
BOOL RecordMoveAtRestart(LPCWSTR existing, LPCWSTR newName, DWORD flags) {
  // Only a rename or a deletion can be recorded for the restart, so a request that allows copying
  // is refused.
  if (flags & MOVEFILE_COPY_ALLOWED) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  if (!platform::Machine::Current().Get<platform::Registry>().UserIsAdministrator())
    return FailWith(ERROR_ACCESS_DENIED, FALSE);
  FileSystem& fs = FileSystem::Current();
  ResolvedPath source;
  // Resolve, unlike ResolveExisting, accepts a name with nothing behind it, so the source need not
  // exist when the move is recorded.
  if (DWORD error = fs.Resolve(ViewOf(existing), source); error != ERROR_SUCCESS) return FailWith(error, FALSE);
  std::u16string target;
  // A null or empty new name leaves the target empty, which is how Windows marks a file to be
  // deleted at restart.
  if (!ViewOf(newName).empty()) {
    ResolvedPath resolved;
    if (DWORD error = fs.Resolve(newName, resolved); error != ERROR_SUCCESS) return FailWith(error, FALSE);
    target = resolved.Text();
  }
  fs.AddPendingRename({source.Text(), target});
  return TRUE;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR lpFileName) {
  ResolvedPath item;
  if (DWORD error = FileSystem::Current().ResolveExisting(ViewOf(lpFileName), item); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  if (DWORD error = CheckRemovable(item); error != ERROR_SUCCESS) return FailWith(error, FALSE);
  // The host removes the name at once even while the file is open; descriptors already open keep
  // working on the contents until they are closed.
  if (::unlink(item.host.c_str()) != 0) return FailWith(platform::WindowsErrorFromErrno(errno), FALSE);
  return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  // Null is passed on as null, because a string view must not be built from a null pointer.
  if (lpFileName == nullptr) return DeleteFileW(nullptr);
  // The converted string is a temporary that lives until DeleteFileW returns, so its pointer must
  // not be kept any longer.
  return DeleteFileW(platform::AnsiToWide(lpFileName).c_str());
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  // Branches off before the null check, since a null new name is valid for a delayed move and an
  // error for an immediate one.
  if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) return RecordMoveAtRestart(lpExistingFileName, lpNewFileName, dwFlags);
  if (lpNewFileName == nullptr) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  FileSystem& fs = FileSystem::Current();
  ResolvedPath source, target;
  if (DWORD error = fs.ResolveExisting(ViewOf(lpExistingFileName), source); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  if (DWORD error = fs.Resolve(lpNewFileName, target); error != ERROR_SUCCESS) return FailWith(error, FALSE);
  if (source.path.IsRoot()) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  if (!Shares().Allows(source.host, DELETE, kShareAll)) return FailWith(ERROR_SHARING_VIOLATION, FALSE);

  // A new spelling of the same name renames in place; any other existing target is replaced
  // only when the caller allows it.
  const bool sameItem = target.exists && platform::FileIdOf(source.host) == platform::FileIdOf(target.host);
  // Stands for a missing target and for the same item, so moving a.txt to A.txt takes on the new
  // spelling. A different file being replaced keeps its own spelling, as its host path is used
  // instead.
  std::filesystem::path destination = NewHostPath(target);
  if (target.exists && !sameItem) {
    if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return FailWith(ERROR_ALREADY_EXISTS, FALSE);
    // Even with MOVEFILE_REPLACE_EXISTING a folder does not replace anything; only a file can take
    // the place of another file.
    if (source.isDirectory) return FailWith(ERROR_ACCESS_DENIED, FALSE);
    if (DWORD error = CheckRemovable(target); error != ERROR_SUCCESS) return FailWith(error, FALSE);
    destination = target.host;
  }
  // The host's rename replaces an existing file in one step, so the target is not deleted first
  // and survives if the rename fails.
  if (::rename(source.host.c_str(), destination.c_str()) != 0)
    return FailWith(platform::WindowsErrorFromErrno(errno), FALSE);
  return TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  FileSystem& fs = FileSystem::Current();
  ResolvedPath source, target;
  if (DWORD error = fs.ResolveExisting(ViewOf(lpExistingFileName), source); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  if (source.isDirectory) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  // The source is checked as if it were being opened for reading with only reading shared,
  // although no handle is made and no claim is kept.
  if (!Shares().Allows(source.host, GENERIC_READ, FILE_SHARE_READ)) return FailWith(ERROR_SHARING_VIOLATION, FALSE);
  if (DWORD error = fs.Resolve(ViewOf(lpNewFileName), target); error != ERROR_SUCCESS) return FailWith(error, FALSE);
  std::filesystem::path destination = NewHostPath(target);
  if (target.exists) {
    if (bFailIfExists) return FailWith(ERROR_FILE_EXISTS, FALSE);
    if (target.isDirectory || platform::IsReadOnlyFile(target.host)) return FailWith(ERROR_ACCESS_DENIED, FALSE);
    // Comparing ids catches two spellings of one file, which would otherwise be copied onto
    // itself. The target is checked as a writer that shares nothing, so it must not be in use by
    // others.
    if (platform::FileIdOf(source.host) == platform::FileIdOf(target.host) ||
        !Shares().Allows(target.host, GENERIC_WRITE, 0))
      return FailWith(ERROR_SHARING_VIOLATION, FALSE);
    destination = target.host;
  }
  std::error_code ec;
  // Overwriting is always allowed here because bFailIfExists has been dealt with above. The error
  // code form keeps exceptions from reaching the caller, and its value is an errno on the host.
  std::filesystem::copy_file(source.host, destination, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return FailWith(platform::WindowsErrorFromErrno(ec.value()), FALSE);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  ResolvedPath folder;
  if (DWORD error = FileSystem::Current().Resolve(ViewOf(lpPathName), folder); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  // Tested before the length, so an existing folder with a long path reports ERROR_ALREADY_EXISTS.
  if (folder.exists) return FailWith(ERROR_ALREADY_EXISTS, FALSE);
  // The full resolved path counts, not the text passed in. MAX_PATH is 260, so the limit is 248
  // and the longest path accepted has 247 units.
  if (folder.Text().size() >= kLongestFolder) return FailWith(ERROR_FILENAME_EXCED_RANGE, FALSE);
  if (::mkdir(folder.host.c_str(), 0777) != 0) return FailWith(platform::WindowsErrorFromErrno(errno), FALSE);
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  ResolvedPath folder;
  if (DWORD error = FileSystem::Current().ResolveExisting(ViewOf(lpPathName), folder); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  if (folder.path.IsRoot()) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  if (!folder.isDirectory) return FailWith(ERROR_DIRECTORY, FALSE);
  // The host refuses to remove a folder that still has entries, so its contents need no check of
  // their own.
  if (::rmdir(folder.host.c_str()) != 0) return FailWith(platform::WindowsErrorFromErrno(errno), FALSE);
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  ResolvedPath item;
  if (DWORD error = FileSystem::Current().ResolveExisting(ViewOf(lpFileName), item); error != ERROR_SUCCESS)
    return FailWith(error, INVALID_FILE_ATTRIBUTES);
  return platform::AttributesOf(item.host);
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  ResolvedPath item;
  if (DWORD error = FileSystem::Current().ResolveExisting(ViewOf(lpFileName), item); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  if (DWORD error = platform::StoreAttributes(item.host, dwFileAttributes); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  return TRUE;
}

// Builds the short path name by name from the drive's root. The result follows CopyOrNeed: for
// C:\A a size of 5 copies the text and returns 4, a smaller one copies nothing and returns 5, and
// 0 is left to mean failure.
DWORD GetShortPathNameW(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer) {
  if (lpszLongPath == nullptr) return FailWith(ERROR_INVALID_PARAMETER, DWORD{0});
  FileSystem& fs = FileSystem::Current();
  ResolvedPath item;
  if (DWORD error = fs.ResolveExisting(lpszLongPath, item); error != ERROR_SUCCESS) return FailWith(error, DWORD{0});
  platform::WindowsPath shortPath;
  shortPath.drive = item.path.drive;
  std::filesystem::path folder = fs.DriveFolder(item.path.drive);
  for (const auto& name : item.path.names) {
    // Each name is shortened against the names in its own folder, so the listing must be taken
    // before the walk steps down.
    shortPath.names.push_back(platform::ShortNameIn(name, platform::FolderNames(folder)));
    // Steps down by the long name, because the host knows the folder by that and not by the short
    // form just made.
    folder /= platform::HostNameFromWindows(name).value_or(std::string());
  }
  return platform::CopyOrNeed(shortPath.Text(), lpszShortPath, cchBuffer);
}
