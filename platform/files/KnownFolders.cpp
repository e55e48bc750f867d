/*
 * Maps folder identifiers to fixed Windows paths and makes those folders on the simulated drive as
 * they are asked for. The Windows version picks between two layouts at each call, so nothing is
 * cached. Folder serves the shell functions and heeds the set of folders marked missing; the
 * Windows, system and temporary folder methods build their paths directly and do not look at that
 * set. The exported functions at the end turn the results into the error codes and buffer rules of
 * their Windows counterparts.
 */
#include "platform/files/KnownFolders.h"

#include "platform/files/CallerText.h"
#include "platform/files/FileSystem.h"
#include "win/errors.h"
#include "win/files.h"

namespace platform {
namespace {

// The one user of the machine, whose name is part of each path built on ProfileFolder.
constexpr std::u16string_view kUserName = u"User";

bool IsVista(const Machine& machine) { return machine.Version() == WindowsVersion::Vista; }

}  // namespace

std::u16string KnownFolders::Ensure(std::u16string path) {
  machine_.Get<FileSystem>().MakeFolders(path);
  return path;
}

// Gives the path without making the folder; callers pass their finished path to Ensure.
std::u16string KnownFolders::ProfileFolder() {
  return (IsVista(machine_) ? u"C:\\Users\\" : u"C:\\Documents and Settings\\") + std::u16string(kUserName);
}

std::u16string KnownFolders::WindowsFolder() { return Ensure(IsVista(machine_) ? u"C:\\Windows" : u"C:\\WINDOWS"); }

// WindowsFolder has already made the parent by the time this path is passed on.
std::u16string KnownFolders::SystemFolder() { return Ensure(WindowsFolder() + u"\\system32"); }

std::u16string KnownFolders::TempFolder() {
  const std::u16string local = IsVista(machine_) ? u"\\AppData\\Local\\Temp" : u"\\Local Settings\\Temp";
  // The backslash is added after Ensure, so the folder is made from a path without a trailing
  // separator.
  return Ensure(ProfileFolder() + local) + u'\\';
}

// Sets `known` on each way out, so a caller can read it whatever the result.
std::optional<std::u16string> KnownFolders::Folder(int csidl, bool& known) {
  // Flags share the integer with the identifier, and neither the switch nor missing_ would match
  // with them left in.
  csidl &= ~CSIDL_FLAG_MASK;
  const bool vista = IsVista(machine_);
  std::u16string path;
  switch (csidl) {
    case CSIDL_WINDOWS:
      // The same spelling stands in WindowsFolder, and the system folder below is likewise spelled
      // out; a change to one must be made to the others.
      path = vista ? u"C:\\Windows" : u"C:\\WINDOWS";
      break;
    case CSIDL_SYSTEM:
      path = vista ? u"C:\\Windows\\system32" : u"C:\\WINDOWS\\system32";
      break;
    case CSIDL_PROGRAM_FILES:
      path = u"C:\\Program Files";
      break;
    case CSIDL_PROGRAM_FILES_COMMON:
      path = u"C:\\Program Files\\Common Files";
      break;
    case CSIDL_PROFILE:
      path = ProfileFolder();
      break;
    case CSIDL_APPDATA:
      path = ProfileFolder() + (vista ? u"\\AppData\\Roaming" : u"\\Application Data");
      break;
    case CSIDL_LOCAL_APPDATA:
      path = ProfileFolder() + (vista ? u"\\AppData\\Local" : u"\\Local Settings\\Application Data");
      break;
    case CSIDL_COMMON_APPDATA:
      path = vista ? u"C:\\ProgramData" : u"C:\\Documents and Settings\\All Users\\Application Data";
      break;
    case CSIDL_STARTUP:
      path = ProfileFolder() + (vista ? u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"
                                      : u"\\Start Menu\\Programs\\Startup");
      break;
    default:
      // An identifier outside the table is unknown, even if SetMissing was called for it.
      known = false;
      return std::nullopt;
  }
  known = true;
  {
    // The lock covers the lookup alone and is released before Ensure calls into the file system.
    std::lock_guard<std::mutex> lock(mutex_);
    if (missing_.count(csidl) != 0) return std::nullopt;
  }
  return Ensure(path);
}

void KnownFolders::SetMissing(int csidl, bool missing) {
  // Flags are masked here as in Folder, so both use the same key.
  std::lock_guard<std::mutex> lock(mutex_);
  if (missing)
    missing_.insert(csidl & ~CSIDL_FLAG_MASK);
  else
    missing_.erase(csidl & ~CSIDL_FLAG_MASK);
}

}  // namespace platform

using platform::KnownFolders;

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
  if (pszPath == nullptr) return E_INVALIDARG;
  // Cleared before the lookup, so the caller finds an empty string after a failure.
  pszPath[0] = u'\0';
  bool known = false;
  const std::optional<std::u16string> folder = KnownFolders::Current().Folder(csidl, known);
  // An identifier outside the table is a bad argument; a known folder marked missing is a plain
  // failure.
  if (!known) return E_INVALIDARG;
  if (!folder) return E_FAIL;
  // The function takes no buffer size, so the caller must supply room for MAX_PATH characters.
  platform::CopyTruncated(*folder, pszPath, MAX_PATH);
  return S_OK;
}

BOOL SHGetSpecialFolderPathW(HWND hwndOwner, LPWSTR lpszPath, int csidl, BOOL fCreate) {
  // Folder masks this flag off again and makes the folder with or without it.
  const int flags = fCreate ? CSIDL_FLAG_CREATE : 0;
  return SUCCEEDED(SHGetFolderPathW(hwndOwner, csidl | flags, nullptr, SHGFP_TYPE_CURRENT, lpszPath)) ? TRUE : FALSE;
}

UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return platform::CopyOrNeed(KnownFolders::Current().SystemFolder(), lpBuffer, uSize);
}

UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return platform::CopyOrNeed(KnownFolders::Current().WindowsFolder(), lpBuffer, uSize);
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  return platform::CopyOrNeed(KnownFolders::Current().TempFolder(), lpBuffer, nBufferLength);
}
