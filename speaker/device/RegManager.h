// Settings kept as the values of one registry key: the key's place, its handle while open, and
// the value reads and writes that the settings objects build on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "win/registry.h"
#include "win/types.h"

class RegManager {
 public:
  RegManager() = default;
  // Closes the key if it is still open.
  virtual ~RegManager();
  RegManager(const RegManager&) = delete;
  RegManager& operator=(const RegManager&) = delete;

  // true saves the settings into the open key, false loads them from it. False when no key is
  // open.
  virtual bool Serialize(bool save) = 0;

  void SetRoot(HKEY root) { root_ = root; }
  void SetKeyPath(std::u16string path) { keyPath_ = std::move(path); }

  // Creates or opens the key below the root for reading and writing, in place of any key still
  // open. False when it cannot be created.
  bool CreateKey();
  void CloseKey();
  // The whole round as the panel makes it: create the key, save or load, close it. False when
  // the key cannot be created.
  bool CreateAndSerialize(bool save);
  bool IsOpen() const { return key_ != nullptr; }

  // A REG_DWORD of 4 bytes under any key; nothing for a missing value or another type or size.
  static std::optional<DWORD> ReadDwordValue(HKEY key, std::u16string_view name);
  // REG_SZ or REG_EXPAND_SZ under any key read into a buffer of maxBytes bytes: the text up to
  // its first zero and at most maxBytes / 2 - 1 units, whatever the stored data holds; nothing
  // for a missing value, another type or more data than the buffer takes.
  static std::optional<std::u16string> ReadStringValue(HKEY key, std::u16string_view name, std::size_t maxBytes);
  // REG_DWORD, 4 bytes; true when it was written.
  static bool WriteDwordValue(HKEY key, std::u16string_view name, DWORD value);

 protected:
  // Reads and writes on the open key. Reads give nothing for a missing value or one of another
  // type or size; write errors are ignored, as the settings' users expect.
  std::optional<DWORD> ReadDword(std::u16string_view name) const { return ReadDwordValue(key_, name); }
  void WriteDword(std::u16string_view name, DWORD value) const { WriteDwordValue(key_, name, value); }
  std::optional<std::u16string> ReadString(std::u16string_view name, std::size_t maxBytes) const {
    return ReadStringValue(key_, name, maxBytes);
  }
  void WriteString(std::u16string_view name, std::u16string_view text) const;

 private:
  HKEY root_ = nullptr;
  std::u16string keyPath_;
  HKEY key_ = nullptr;
};
