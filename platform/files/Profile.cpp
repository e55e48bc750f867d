// The profile functions over IniFile.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/base/HostFile.h"
#include "platform/files/CallerText.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "platform/files/IniFile.h"
#include "platform/files/ShareTable.h"
#include "platform/files/KnownFolders.h"
#include "win/files.h"
#include "win/profile.h"

namespace {

using platform::FailWith;
using platform::IniFile;

// Profile files are read and written one call at a time, as Windows serialises them.
struct ProfileLock : platform::Machine::Component {
  // Held as a component of the machine, so calls on one machine share it.
  std::mutex mutex;
};

// A bare file name belongs to the Windows folder: on XP "WIN.INI" becomes "C:\WINDOWS\WIN.INI". A
// name with a slash, backslash or colon goes to Resolve as it stands, and so does an empty one.
DWORD ResolveProfile(std::u16string_view name, platform::ResolvedPath& file) {
  const bool bare = !name.empty() && name.find_first_of(u"\\/:") == std::u16string_view::npos;
  const std::u16string path =
      bare ? platform::KnownFolders::Current().WindowsFolder() + u"\\" + std::u16string(name) : std::u16string(name);
  return platform::FileSystem::Current().Resolve(path, file);
}

// The file's text; empty and ERROR_FILE_NOT_FOUND when there is none to read.
DWORD Load(const platform::ResolvedPath& file, IniFile& ini) {
  if (!file.exists || file.isDirectory) return ERROR_FILE_NOT_FOUND;
  // Binary mode keeps the bytes as stored, which the UTF-16 decoding and the line splitting both
  // depend on.
  std::ifstream in(file.host, std::ios::binary);
  if (!in) return ERROR_ACCESS_DENIED;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ini = IniFile::FromBytes(bytes);
  return ERROR_SUCCESS;
}

// Names, each ended by a zero, and one zero more; cut to size - 2 and two zeros when too long.
DWORD CopyList(const std::vector<std::u16string>& names, LPWSTR buffer, DWORD size) {
  // The names "ab" and "c" make five units: a, b, 0, c, 0. The closing zero makes the needed size
  // six.
  std::u16string list;
  for (const auto& name : names) list += name + u'\0';
  if (list.size() + 1 <= size) {
    std::copy(list.begin(), list.end(), buffer);
    buffer[list.size()] = u'\0';
    return static_cast<DWORD>(list.size());
  }
  // There is no room for two zeros, and size - 2 would wrap around. The callers have already
  // turned away a size of 0.
  if (size < 2) {
    buffer[0] = u'\0';
    return 0;
  }
  // With the five units above and a size of 5, three are copied and two zeros follow, so the
  // result is 3.
  std::copy_n(list.begin(), size - 2, buffer);
  buffer[size - 2] = u'\0';
  buffer[size - 1] = u'\0';
  return size - 2;
}

// Reads an optional sign, an optional 0x and then digits up to the first character that is not
// one. "12ab" gives 12, "0x1F" gives 31 and "abc" gives 0.
UINT ParseProfileInt(std::u16string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
    negative = text[0] == u'-';
    text.remove_prefix(1);
  }
  UINT base = 10;
  // At least one character must follow the prefix. A bare "0x" stays decimal and gives 0, as the x
  // ends the number.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  UINT value = 0;
  for (char16_t c : text) {
    // 16 is no digit in either base, so a character that matches none of the ranges ends the loop.
    UINT digit = 16;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit >= base) break;
    value = value * base + digit;  // wraps modulo 2^32, as the value is handed back as UINT
  }
  // Unsigned negation is defined for each value: "-5" gives 0xFFFFFFFB, which a caller reads back
  // as -5.
  return negative ? 0u - value : value;
}

}  // namespace

// A null section lists the sections, a null key lists the section's keys, and otherwise one value
// is copied. A file that cannot be loaded leaves ini empty, so the same paths then give empty
// lists or the default, and the last error tells why.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName) {
  if (lpReturnedString == nullptr || nSize == 0) return 0;
  std::lock_guard<std::mutex> lock(platform::Machine::Current().Get<ProfileLock>().mutex);
  IniFile ini;
  platform::ResolvedPath file;
  DWORD error = ResolveProfile(platform::ViewOf(lpFileName), file);
  if (error == ERROR_SUCCESS) error = Load(file, ini);

  if (lpAppName == nullptr) {
    SetLastError(error);
    return CopyList(ini.SectionNames(), lpReturnedString, nSize);
  }
  if (lpKeyName == nullptr) {
    auto keys = ini.KeyNames(lpAppName);
    // An empty section still counts as found; a missing one gives an empty list and an error.
    SetLastError(keys ? error : ERROR_FILE_NOT_FOUND);
    return CopyList(keys.value_or(std::vector<std::u16string>{}), lpReturnedString, nSize);
  }
  std::optional<std::u16string> value = ini.Value(lpAppName, lpKeyName);
  if (!value) {
    // Trailing spaces of the default are dropped, though its tabs and leading blanks stay.
    std::u16string_view fallback = platform::ViewOf(lpDefault);
    while (!fallback.empty() && fallback.back() == u' ') fallback.remove_suffix(1);
    value = std::u16string(fallback);
    error = ERROR_FILE_NOT_FOUND;
  }
  SetLastError(error);
  return platform::CopyTruncated(*value, lpReturnedString, nSize);
}

// Takes no lock itself: the string function it calls locks the same mutex, which is not recursive.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  WCHAR text[64];
  // The empty default makes a missing key come back with length 0. The buffer holds at most 63
  // characters of the value and its zero.
  const DWORD length = GetPrivateProfileStringW(lpAppName, lpKeyName, u"", text, 64, lpFileName);
  // Tested after the call, which has by then set the last error; the text would be a list of
  // names, not a number.
  if (lpAppName == nullptr || lpKeyName == nullptr) return 0;
  // A key with an empty value also gets the default, whereas text without digits is parsed to 0.
  if (length == 0) return static_cast<UINT>(nDefault);
  return ParseProfileInt(std::u16string_view(text, length));
}

// A null key deletes the section and a null string deletes the key. The lock is held from reading
// the file to replacing it, so two calls cannot lose each other's change.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (lpAppName == nullptr) {
    // All three null only flushes, and nothing is ever held back.
    if (lpKeyName == nullptr && lpString == nullptr) return TRUE;
    return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  std::lock_guard<std::mutex> lock(platform::Machine::Current().Get<ProfileLock>().mutex);
  platform::ResolvedPath file;
  if (DWORD error = ResolveProfile(platform::ViewOf(lpFileName), file); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  if (file.isDirectory || platform::IsReadOnlyFile(file.host)) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  // Asks as a writer that lets others read and write. An open handle that does not share writing
  // blocks the change; a file that does not exist yet has no identity and passes.
  if (!platform::Machine::Current().Get<platform::ShareTable>().Allows(file.host, GENERIC_WRITE,
                                                                        FILE_SHARE_READ | FILE_SHARE_WRITE))
    return FailWith(ERROR_SHARING_VIOLATION, FALSE);
  IniFile ini;
  // For a file that does not exist yet ini stays empty: Set then starts a new one, and the
  // deletions find nothing to change.
  Load(file, ini);
  bool changed = false;
  if (lpKeyName == nullptr)
    changed = ini.DeleteSection(lpAppName);
  else if (lpString == nullptr)
    changed = ini.DeleteKey(lpAppName, lpKeyName);
  else
    changed = ini.Set(lpAppName, lpKeyName, lpString);
  // Deleting what is not there succeeds without touching the file, and so does setting an entry to
  // the text it already has.
  if (!changed) return TRUE;
  // A new file renamed over the old one: a write that fails part-way leaves the old contents.
  const std::string text = ini.ToBytes();
  const std::span<const BYTE> bytes(reinterpret_cast<const BYTE*>(text.data()), text.size());
  DWORD error = ERROR_SUCCESS;
  const bool replaced = platform::ReplaceHostFile(file.host, [&](int fd) {
    std::size_t taken = 0;
    // The simulated file system decides how many bytes this write may take; first() needs that
    // count to be no more than bytes.size(). The accepted part is written even when an error is
    // set, and the result is then false.
    error = platform::FileSystem::Current().TakeWrite(bytes.size(), taken);
    return platform::WriteAll(fd, bytes.first(taken)) && error == ERROR_SUCCESS;
  });
  // The simulated error comes first; a failure with none set came from the host.
  if (!replaced) return FailWith(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT, FALSE);
  return TRUE;
}

UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault) {
  return GetPrivateProfileIntW(lpAppName, lpKeyName, nDefault, u"WIN.INI");
}
