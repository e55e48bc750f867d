// The registry functions: argument and buffer rules over the machine's Registry.
#include <algorithm>
#include <cstring>

#include "platform/registry/Registry.h"
#include "win/errors.h"
#include "win/registry.h"

namespace {

using platform::Registry;
using platform::RegistryValue;

// The machine is asked for on each call and the reference is not kept, so a function here works on
// whichever machine is current when it is called.
Registry& TheRegistry() { return platform::Machine::Current().Get<Registry>(); }

// Null and an empty string come out the same. For a value name, both mean the key's default value.
std::u16string_view Text(LPCWSTR text) { return text != nullptr ? std::u16string_view(text) : std::u16string_view(); }

// The name and its terminator into a buffer of *capacity characters; on success *capacity is
// the name's length. A buffer that is too small is left alone.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD capacity) {
  // The extra character is the terminator: a five-letter name needs a capacity of 6, and the
  // caller gets 5 back. On failure *capacity keeps the caller's number, so the caller does not
  // learn the size needed.
  if (name.size() + 1 > *capacity) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = u'\0';
  *capacity = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// A value's type and data: with no buffer only the size; with one too small ERROR_MORE_DATA and
// the size needed.
LONG CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type != nullptr) *type = value.type;
  // With no size pointer there is nowhere to copy to: both callers have already refused a data
  // buffer that comes without one.
  if (size == nullptr) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(value.data.size());
  // The type has been stored by now, so a caller whose buffer is too small still learns it. A
  // 12-byte value offered 8 bytes leaves the buffer untouched and sets *size to 12.
  if (data != nullptr && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  // An empty value may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (data != nullptr && needed != 0) std::memcpy(data, value.data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

// Keys carry no class name: an empty one when asked for.
LONG CopyNoClass(LPWSTR buffer, LPDWORD capacity) {
  // Without a buffer this cannot fail. With one, the empty name still needs room for its
  // terminator, so a capacity of 0 gives ERROR_MORE_DATA. Callers must have refused a buffer
  // without a capacity, which CopyName reads unchecked.
  if (buffer == nullptr) {
    if (capacity != nullptr) *capacity = 0;
    return ERROR_SUCCESS;
  }
  return CopyName(u"", buffer, capacity);
}

// Nor a last-write time.
void ClearTime(PFILETIME time) {
  if (time != nullptr) *time = FILETIME{0, 0};
}

void Put(LPDWORD out, DWORD value) {
  if (out != nullptr) *out = value;
}

}  // namespace

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/, DWORD dwOptions,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, PHKEY phkResult,
                     LPDWORD lpdwDisposition) {
  // Null for the subkey is refused here, while the open functions take it as an empty name. The
  // result is cleared only after these checks, so a refused call leaves it as it was.
  if (phkResult == nullptr || lpSubKey == nullptr || dwOptions != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  return TheRegistry().OpenKey(hKey, lpSubKey, Registry::OpenMode::Create, samDesired, phkResult, lpdwDisposition);
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  return TheRegistry().OpenKey(hKey, Text(lpSubKey), Registry::OpenMode::Open, samDesired, phkResult);
}

LONG RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  // No new handle is made: the caller gets back the number it passed in, so the two must not be
  // counted as separate handles to close.
  if (Text(lpSubKey).empty()) {
    *phkResult = hKey;
    return ERROR_SUCCESS;
  }
  *phkResult = nullptr;
  // The text is not null here, since null counted as empty above. The rights asked for are 0
  // because this mode takes them from what the key allows.
  return TheRegistry().OpenKey(hKey, lpSubKey, Registry::OpenMode::MostAllowed, 0, phkResult);
}

LONG RegCloseKey(HKEY hKey) { return TheRegistry().CloseKey(hKey); }

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
  if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr)) return ERROR_INVALID_PARAMETER;
  RegistryValue value;
  // ERROR_SUCCESS is zero, so the branch is taken only on failure, and the caller's type, data and
  // size are then untouched.
  if (LONG error = TheRegistry().QueryValue(hKey, Text(lpValueName), value)) return error;
  return CopyData(value, lpType, lpData, lpcbData);
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
  // Null data with a size of zero is allowed and stores a value with no bytes.
  if (lpData == nullptr && cbData != 0) return ERROR_NOACCESS;
  return TheRegistry().SetValue(hKey, Text(lpValueName), dwType, std::span<const BYTE>(lpData, lpData ? cbData : 0));
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) { return TheRegistry().DeleteValue(hKey, Text(lpValueName)); }

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  // A key to delete must be named, whereas a null name in RegDeleteValueW picks the default value.
  if (lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
  return TheRegistry().DeleteKey(hKey, lpSubKey);
}

LONG RegFlushKey(HKEY hKey) { return TheRegistry().Flush(hKey); }

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (lpName == nullptr || lpcchName == nullptr || lpReserved != nullptr || (lpClass != nullptr && lpcchClass == nullptr))
    return ERROR_INVALID_PARAMETER;
  std::u16string name;
  if (LONG error = TheRegistry().EnumKey(hKey, dwIndex, name)) return error;
  // The count goes in as buffer size and comes out as name length, so a caller looping over keys
  // must set it again before each call.
  if (LONG error = CopyName(name, lpName, lpcchName)) return error;
  if (LONG error = CopyNoClass(lpClass, lpcchClass)) return error;
  ClearTime(lpftLastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpValueName == nullptr || lpcchValueName == nullptr || lpReserved != nullptr ||
      (lpData != nullptr && lpcbData == nullptr))
    return ERROR_INVALID_PARAMETER;
  RegistryValue value;
  if (LONG error = TheRegistry().EnumValue(hKey, dwIndex, value)) return error;
  // The name goes first, so ERROR_MORE_DATA has two meanings: if the name did not fit, the data
  // size is unchanged; if the data did not fit, the name is already written and *lpcbData holds
  // the size needed.
  if (LONG error = CopyName(value.name, lpValueName, lpcchValueName)) return error;
  return CopyData(value, lpType, lpData, lpcbData);
}

LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      PFILETIME lpftLastWriteTime) {
  if (lpReserved != nullptr || (lpClass != nullptr && lpcchClass == nullptr)) return ERROR_INVALID_PARAMETER;
  Registry::KeyInfo info;
  if (LONG error = TheRegistry().QueryInfo(hKey, info)) return error;
  // This can still fail on a class buffer of no capacity, so it comes before the counts are
  // written.
  if (LONG error = CopyNoClass(lpClass, lpcchClass)) return error;
  Put(lpcSubKeys, info.subkeys);
  // Name lengths are in characters without the terminator: for a longest name of 5, the caller
  // needs a buffer of 6.
  Put(lpcbMaxSubKeyLen, info.maxSubkeyLength);
  Put(lpcbMaxClassLen, 0);
  Put(lpcValues, info.values);
  Put(lpcbMaxValueNameLen, info.maxValueNameLength);
  Put(lpcbMaxValueLen, info.maxValueSize);
  Put(lpcbSecurityDescriptor, 0);
  ClearTime(lpftLastWriteTime);
  return ERROR_SUCCESS;
}
