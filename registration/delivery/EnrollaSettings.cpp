/*
 * Reads one string value from the program's machine-wide registry key, opening and closing the key
 * on each call.
 */
#include "registration/delivery/EnrollaSettings.h"

#include <array>

#include "win/errors.h"
#include "win/registry.h"
#include "win/text.h"

std::optional<std::u16string> ReadEnrollaSetting(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnrollaKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  std::array<WCHAR, 1024> text{};
  DWORD type = 0;
  // One character is held back, so the text stays terminated even if the stored value is not.
  DWORD size = static_cast<DWORD>((text.size() - 1) * sizeof(WCHAR));
  const LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::u16string(text.data(), wcsnlen(text.data(), size / sizeof(WCHAR)));
}
