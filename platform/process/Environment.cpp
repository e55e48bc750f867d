/*
 * Answers environment lookups for the simulated machine and expands %NAME% references in text. Get
 * looks first among the variables that were set or removed through Set, then lets Standard work
 * out the built-in ones from the known folders and the Windows version. Expand takes its values
 * from Get, and ExpandEnvironmentStringsW puts the Windows calling convention on top. The mutex
 * guards only the changed variables, as the standard ones are computed anew on each call.
 */
#include "platform/process/Environment.h"

#include "platform/files/CallerText.h"
#include "platform/files/HostError.h"
#include "platform/files/KnownFolders.h"
#include "platform/text/NoCase.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/process.h"

namespace platform {
namespace {

constexpr std::u16string_view kUserName = u"User";
constexpr std::u16string_view kComputerName = u"SONAVEL-PC";

// Turns C:\A\B into C:\A. A path without a backslash comes back whole.
std::u16string WithoutLastName(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }

}  // namespace

// The name must already be in upper case, as the comparisons are exact; Get sees to that.
std::optional<std::u16string> Environment::Standard(std::u16string_view name) const {
  KnownFolders& folders = machine_.Get<KnownFolders>();
  const bool vista = machine_.Version() == WindowsVersion::Vista;
  auto folder = [&](int csidl) {
    bool known = false;
    return folders.Folder(csidl, known);
  };
  const std::u16string windows = folders.WindowsFolder();
  if (name == u"SYSTEMROOT" || name == u"WINDIR") return windows;
  if (name == u"SYSTEMDRIVE" || name == u"HOMEDRIVE") return u"C:";
  if (name == u"OS") return u"Windows_NT";
  if (name == u"USERNAME") return std::u16string(kUserName);
  if (name == u"COMPUTERNAME") return std::u16string(kComputerName);
  if (name == u"COMSPEC") return windows + u"\\system32\\cmd.exe";
  if (name == u"PATHEXT") return u".COM;.EXE;.BAT;.CMD";
  if (name == u"PATH") return windows + u"\\system32;" + windows + u";" + windows + u"\\System32\\Wbem";
  if (name == u"TEMP" || name == u"TMP") {
    std::u16string temp = folders.TempFolder();
    // Relies on TempFolder returning text that ends in a backslash; the last character goes
    // unchecked.
    temp.pop_back();  // its trailing backslash
    return temp;
  }
  if (name == u"PROGRAMFILES") return folder(CSIDL_PROGRAM_FILES);
  if (name == u"COMMONPROGRAMFILES") return folder(CSIDL_PROGRAM_FILES_COMMON);
  if (name == u"APPDATA") return folder(CSIDL_APPDATA);
  if (name == u"USERPROFILE") return folder(CSIDL_PROFILE);
  if (name == u"HOMEPATH") {
    auto profile = folder(CSIDL_PROFILE);
    if (profile) return profile->substr(2);  // without the drive
    return std::nullopt;
  }
  if (name == u"ALLUSERSPROFILE") {
    auto common = folder(CSIDL_COMMON_APPDATA);
    // Before Vista the common data folder lies inside the All Users profile, so its parent is the
    // answer; on Vista the folder itself is.
    if (common && !vista) return WithoutLastName(*common);
    return common;
  }
  // On other versions these names count as not set.
  if (vista) {
    if (name == u"LOCALAPPDATA") return folder(CSIDL_LOCAL_APPDATA);
    if (name == u"PROGRAMDATA") return folder(CSIDL_COMMON_APPDATA);
    if (name == u"PUBLIC") return u"C:\\Users\\Public";
  }
  return std::nullopt;
}

std::optional<std::u16string> Environment::Get(std::u16string_view name) const {
  const std::u16string upper = Upcase(name);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An entry that holds no value also ends the search: it marks a removed variable and hides the
    // standard one. The lock is released before Standard asks other components.
    if (auto it = changed_.find(upper); it != changed_.end()) return it->second;
  }
  return Standard(upper);
}

void Environment::Set(std::u16string_view name, std::optional<std::u16string> value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A removal is stored as an entry without a value; erasing the entry would bring the standard
  // value back.
  changed_[Upcase(name)] = std::move(value);
}

// Goes through the text once, so percent signs inside an inserted value are not expanded again. In
// "50%x%OS%" the name x is unknown: "50%x" is copied, the scan resumes at the second sign, and
// that one opens OS, which gives "50%xWindows_NT".
std::u16string Environment::Expand(std::u16string_view text) const {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find(u'%', i);
    const size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) break;
    out.append(text.substr(i, open - i));
    const std::u16string_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::u16string> value;
    // Two signs in a row enclose no name, so nothing is looked up; the first is copied and the
    // second may open a name.
    if (!name.empty()) value = Get(name);
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      // The closing sign may open the next name.
      out.append(text.substr(open, close - open));
      i = close;
    }
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace platform

DWORD ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
  if (lpSrc == nullptr) return platform::FailWith(ERROR_INVALID_PARAMETER, DWORD{0});
  const std::u16string expanded = platform::Environment::Current().Expand(lpSrc);
  // A null destination counts as size 0 whatever nSize says.
  const DWORD result = platform::CopyOrNeed(expanded, lpDst, lpDst == nullptr ? 0 : nSize);
  // On success the terminator is counted too: "%OS%" becomes 10 characters and returns 11.
  if (result == expanded.size()) return result + 1;
  // Too small: what a caller reads without checking is at least text.
  if (lpDst != nullptr && nSize > 0) lpDst[0] = u'\0';
  return result;
}
