// One key of the hive: its subkeys, ordered by upper-cased name, and its values, in the order
// they were made. Open handles share the key, so a deleted key stays alive, marked deleted,
// until its last handle is closed. Each value's lines in the hive file are kept with it, so
// writing the file after a change encodes only what changed.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/NoCase.h"
#include "win/registry.h"
#include "win/types.h"

namespace platform {

struct RegistryValue {
  std::u16string name;  // empty for the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;  // exactly as written

  bool operator==(const RegistryValue&) const = default;
};

class RegistryKey {
 public:
  using Subkeys = std::map<std::u16string, std::shared_ptr<RegistryKey>, NoCaseLess>;  // by upper-cased name

  explicit RegistryKey(std::u16string name) : name_(std::move(name)) {}

  const std::u16string& Name() const { return name_; }
  bool Deleted() const { return deleted_; }

  std::shared_ptr<RegistryKey> FindSubkey(std::u16string_view name) const;
  // The subkey of that name, made when missing.
  std::shared_ptr<RegistryKey> AddSubkey(std::u16string_view name);
  // Takes the subkey out of the tree and marks it and everything below it deleted.
  void RemoveSubkey(std::u16string_view name);
  const Subkeys& SubkeyMap() const { return subkeys_; }

  const RegistryValue* FindValue(std::u16string_view name) const;
  // Whether the key changed: setting what a value already holds changes nothing.
  bool SetValue(std::u16string_view name, DWORD type, std::span<const BYTE> data);
  // Whether the key already holds that value, so setting it would change nothing.
  bool Holds(std::u16string_view name, DWORD type, std::span<const BYTE> data) const;
  bool DeleteValue(std::u16string_view name);
  const std::vector<RegistryValue>& Values() const { return values_; }
  // The value at index as the hive file stores it (RegFile::StoredValueLine).
  std::span<const BYTE> StoredValueLine(std::size_t index) const;

  // Becomes what loaded holds, in place, so that handles to this key and the keys below it see
  // the loaded values; keys that loaded lacks are deleted, keys only it has are taken over.
  void Adopt(RegistryKey&& loaded);

 private:
  void MarkDeleted();

  std::u16string name_;
  bool deleted_ = false;
  Subkeys subkeys_;
  std::vector<RegistryValue> values_;
  mutable std::vector<std::vector<BYTE>> storedLines_;  // beside values_; empty until asked for
};

}  // namespace platform
