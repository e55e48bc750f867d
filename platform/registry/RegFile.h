// The hive file: the registry editor's export form ("Windows Registry Editor Version 5.00"),
// UTF-16LE with a byte-order mark and CR LF line ends, one [key] section per key followed by
// its values. Strings that are a plain terminated text are written in quotes, four-byte
// DWORDs as dword:, everything else as hex(type): bytes, so every value reads back exactly.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/registry/RegistryKey.h"
#include "win/types.h"

namespace platform {

struct RegFileSection {
  std::u16string path;  // full path, root name first
  std::vector<RegistryValue> values;
  std::size_t line = 0;  // where the section starts, when read
};

struct RegFileError {
  std::size_t line = 0;
  std::string reason;
};

class RegFile {
 public:
  // The text, without the byte-order mark.
  static std::u16string Format(const std::vector<RegFileSection>& sections);
  static std::vector<BYTE> Write(const std::vector<RegFileSection>& sections);
  // Text as the file stores it: UTF-16LE after a byte-order mark.
  static std::vector<BYTE> Encode(std::u16string_view text);

  // The pieces of the file, each already in its stored form, for a writer that keeps them and
  // joins them (byte-order mark and header, then each key's line followed by its values' lines)
  // into exactly what Write gives.
  static std::vector<BYTE> StoredHeader();
  static void AppendStoredKeyLine(std::vector<BYTE>& bytes, std::u16string_view path);
  static std::vector<BYTE> StoredValueLine(const RegistryValue& value);
  // The whole file or nothing: any malformed part makes it an error.
  static std::variant<std::vector<RegFileSection>, RegFileError> Read(std::span<const BYTE> bytes);
};

}  // namespace platform
