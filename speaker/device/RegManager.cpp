/*
 * Holds at most one registry key open and converts between its raw value bytes and numbers or
 * UTF-16 text. The root and path are set first, then CreateKey opens the key, the reads and writes
 * use its handle and CloseKey gives it back; CreateAndSerialize runs that sequence around the
 * derived class's Serialize. The static functions take the key as a parameter, so code that holds
 * its own key gets the same type and size checks.
 */
#include "speaker/device/RegManager.h"

#include <span>
#include <vector>

#include "win/byteorder.h"
#include "win/errors.h"
#include "win/text.h"

RegManager::~RegManager() { CloseKey(); }

bool RegManager::CreateKey() {
  // Without this a second call would overwrite the handle still held and leak it.
  CloseKey();
  HKEY key = nullptr;
  if (RegCreateKeyExW(root_, keyPath_.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  key_ = key;
  return true;
}

void RegManager::CloseKey() {
  if (key_ == nullptr) return;
  RegCloseKey(key_);
  // Clearing the handle lets CloseKey run again, as the destructor does, without closing the key
  // twice.
  key_ = nullptr;
}

bool RegManager::CreateAndSerialize(bool save) {
  if (!CreateKey()) return false;
  const bool done = Serialize(save);
  CloseKey();
  return done;
}

std::optional<DWORD> RegManager::ReadDwordValue(HKEY key, std::u16string_view name) {
  // A string_view need not end in a zero, which the registry call relies on, hence the copy.
  const std::u16string valueName(name);
  BYTE data[4] = {};
  DWORD type = 0;
  DWORD size = sizeof data;
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS || type != REG_DWORD ||
      size != sizeof data)
    return std::nullopt;
  return platform::GetLittleEndian<DWORD>(data);
}

bool RegManager::WriteDwordValue(HKEY key, std::u16string_view name, DWORD value) {
  const std::u16string valueName(name);
  const std::vector<BYTE> data = platform::DwordValueBytes(value);
  return RegSetValueExW(key, valueName.c_str(), 0, REG_DWORD, data.data(), static_cast<DWORD>(data.size())) ==
         ERROR_SUCCESS;
}

std::optional<std::u16string> RegManager::ReadStringValue(HKEY key, std::u16string_view name, std::size_t maxBytes) {
  // Below one unit, the limit maxBytes / 2 - 1 further down would wrap around to a huge number.
  if (maxBytes < sizeof(WCHAR)) return std::nullopt;
  const std::u16string valueName(name);
  std::vector<BYTE> data(maxBytes);
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(data.size());
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || size > data.size())
    return std::nullopt;
  // The buffer keeps its last unit for the terminator.
  return platform::WideTextFromBytes(std::span(data.data(), size), maxBytes / 2 - 1);
}

void RegManager::WriteString(std::u16string_view name, std::u16string_view text) const {
  const std::u16string valueName(name);
  const std::vector<BYTE> data = platform::StringValueBytes(text);
  RegSetValueExW(key_, valueName.c_str(), 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
}
