/*
 * Looks up the root key by name, opens the subkey for reading and hands it to the reader for the
 * requested type. The readers return an empty optional on failure, and the caller's text is
 * assigned only once a value is there.
 */
#include "speaker/panel/ReadRegistryString.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "win/registry.h"
#include "win/errors.h"

namespace {

constexpr DWORD kMaxRegistryText = 512;

std::optional<HKEY> RootKeyNamed(std::u16string_view name) {
  const std::pair<std::u16string_view, HKEY> roots[] = {
      {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}, {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER}, {u"HKEY_USERS", HKEY_USERS},
      {u"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}};
  for (const auto& [rootName, key] : roots)
    if (rootName == name) return key;
  return std::nullopt;
}

// The value's text: a string of either string type, its data terminated here since the registry
// keeps it as it was stored.
std::optional<CString> StringValue(HKEY key, LPCWSTR valueName) {
  // One character above the limit leaves room for the terminator of a 512-character string. Longer
  // data makes the query fail, which counts as no value.
  std::array<WCHAR, kMaxRegistryText + 1> buffer{};
  DWORD type = 0;
  DWORD bytes = sizeof(buffer);
  if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // An expandable string is returned as stored, with its variables not replaced.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  const std::u16string_view data(buffer.data(), bytes / sizeof(WCHAR));
  // Without a terminator find gives npos, which min brings down to the size: "abc" stored in 6 or
  // in 8 bytes yields three characters.
  const std::u16string_view text = data.substr(0, std::min(data.find(u'\0'), data.size()));
  // 513 characters stored without a terminator fill the buffer exactly and pass the query, so they
  // are refused here.
  if (text.size() > kMaxRegistryText) return std::nullopt;
  return CString(text);
}

std::optional<CString> DwordValue(HKEY key, LPCWSTR valueName) {
  DWORD type = 0;
  DWORD value = 0;
  DWORD bytes = sizeof(value);
  if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) != ERROR_SUCCESS ||
      type != REG_DWORD || bytes != sizeof(value))
    return std::nullopt;
  CString text;
  // Printed as signed: 0xFFFFFFFF becomes "-1".
  text.Format(u"%ld", static_cast<LONG>(value));
  return text;
}

}  // namespace

bool ReadRegistryString(LPCWSTR rootName, LPCWSTR subkey, LPCWSTR type, LPCWSTR valueName, CString& text) {
  // A null name becomes an empty one, which matches no root.
  const std::optional<HKEY> root = RootKeyNamed(rootName != nullptr ? rootName : u"");
  if (!root || type == nullptr) return false;
  const std::u16string_view typeName(type);
  if (typeName != u"REG_SZ" && typeName != u"REG_DWORD") return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(*root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const LPCWSTR name = valueName != nullptr ? valueName : u"";
  const std::optional<CString> value = typeName == u"REG_SZ" ? StringValue(key, name) : DwordValue(key, name);
  // Closed before the result is tested, so that a failed read releases the key too.
  RegCloseKey(key);
  if (!value) return false;
  text = *value;
  return true;
}
