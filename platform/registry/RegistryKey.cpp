/*
 * Keeps one key's subkeys and values, and beside the values a cache of their encoded lines that is
 * filled on demand. The cache may be shorter than the values, but slot i, where present, belongs
 * to value i, and an empty slot means the line must be encoded again. Every method that changes
 * values has to keep that pairing. Subkeys are held by shared pointer, so reloading and deleting
 * work on the existing objects that others may still hold.
 */
#include "platform/registry/RegistryKey.h"

#include <algorithm>

#include "platform/registry/KeyName.h"
#include "platform/registry/RegFile.h"
#include "win/byteorder.h"

namespace platform {

namespace {
template <class Number>
std::vector<BYTE> LittleEndianBytes(Number value) {
  std::vector<BYTE> bytes(sizeof value);
  PutLittleEndian(bytes.data(), value);
  return bytes;
}

template <class Values>
auto FindByName(Values& values, std::u16string_view name) {
  return std::find_if(values.begin(), values.end(), [&](const RegistryValue& v) { return EqualNoCase(v.name, name); });
}

bool IsSameValue(const RegistryValue& value, DWORD type, std::span<const BYTE> data) {
  return value.type == type && std::equal(data.begin(), data.end(), value.data.begin(), value.data.end());
}
}  // namespace

// Two bytes a character, low byte first, then a two-byte terminator: "c" becomes 63 00 00 00.
std::vector<BYTE> StringValueBytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::vector<BYTE> DwordValueBytes(DWORD value) { return LittleEndianBytes(value); }
std::vector<BYTE> QwordValueBytes(ULONGLONG value) { return LittleEndianBytes(value); }

std::shared_ptr<RegistryKey> RegistryKey::FindSubkey(std::u16string_view name) const {
  auto it = subkeys_.find(name);
  return it == subkeys_.end() ? nullptr : it->second;
}

std::shared_ptr<RegistryKey> RegistryKey::AddSubkey(std::u16string_view name) {
  auto it = subkeys_.lower_bound(name);
  // lower_bound gives the first subkey not ordered before the name, which is either the match or
  // the place to insert. The map is keyed by the upper-cased name, while the key itself keeps the
  // spelling it was made with.
  if (it == subkeys_.end() || CompareNoCase(it->first, name) != 0)
    it = subkeys_.emplace_hint(it, Upcase(name), std::make_shared<RegistryKey>(std::u16string(name)));
  return it->second;
}

void RegistryKey::RemoveSubkey(std::u16string_view name) {
  auto it = subkeys_.find(name);
  if (it == subkeys_.end()) return;
  // Marking comes before the erase, which may drop the last reference to the key.
  it->second->MarkDeleted();
  subkeys_.erase(it);
}

void RegistryKey::MarkDeleted() {
  deleted_ = true;
  for (auto& [upper, subkey] : subkeys_) subkey->MarkDeleted();
}

void RegistryKey::Adopt(RegistryKey&& loaded) {
  name_ = std::move(loaded.name_);
  std::vector<std::vector<BYTE>> lines(loaded.values_.size());
  // A line is kept only when the same value stands at the same index. If the loaded key lacks the
  // first of three values, the other two move down and are encoded again.
  for (std::size_t i = 0; i < lines.size() && i < values_.size() && i < storedLines_.size(); ++i)
    if (values_[i] == loaded.values_[i]) lines[i] = std::move(storedLines_[i]);
  values_ = std::move(loaded.values_);
  storedLines_ = std::move(lines);
  for (auto it = subkeys_.begin(); it != subkeys_.end();) {
    auto match = loaded.subkeys_.find(it->first);
    if (match == loaded.subkeys_.end()) {
      it->second->MarkDeleted();
      it = subkeys_.erase(it);
      continue;
    }
    // The existing object takes the loaded contents, so pointers to it stay good. Matched entries
    // leave the loaded map, and what remains for the merge is only the new subkeys.
    it->second->Adopt(std::move(*match->second));
    loaded.subkeys_.erase(match);
    ++it;
  }
  subkeys_.merge(loaded.subkeys_);
}

const RegistryValue* RegistryKey::FindValue(std::u16string_view name) const {
  auto it = FindByName(values_, name);
  return it == values_.end() ? nullptr : &*it;
}

bool RegistryKey::SetValue(std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  auto it = FindByName(values_, name);
  if (it == values_.end()) {
    // A new value always counts as a change, even with type 0 and no data, because the comparison
    // is made only for a value that was already there.
    it = values_.insert(values_.end(), RegistryValue{std::u16string(name), 0, {}});
  } else if (IsSameValue(*it, type, data)) {
    return false;
  }
  it->type = type;
  it->data.assign(data.begin(), data.end());
  const auto index = static_cast<std::size_t>(it - values_.begin());
  // Clearing the slot makes StoredValueLine encode the value afresh; otherwise the file would get
  // the old data.
  if (index < storedLines_.size()) storedLines_[index].clear();
  return true;
}

bool RegistryKey::Holds(std::u16string_view name, DWORD type, std::span<const BYTE> data) const {
  const RegistryValue* value = FindValue(name);
  return value != nullptr && IsSameValue(*value, type, data);
}

// The index must be below the number of values. The span points into the cache, so it must not be
// used after that value changes.
std::span<const BYTE> RegistryKey::StoredValueLine(std::size_t index) const {
  if (storedLines_.size() < values_.size()) storedLines_.resize(values_.size());
  auto& line = storedLines_[index];
  if (line.empty()) line = RegFile::StoredValueLine(values_[index]);
  return line;
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
  auto it = FindByName(values_, name);
  if (it == values_.end()) return false;
  const auto index = static_cast<std::size_t>(it - values_.begin());
  // The slot is removed, not cleared, so that the lines after it move down together with their
  // values.
  if (index < storedLines_.size()) storedLines_.erase(storedLines_.begin() + static_cast<std::ptrdiff_t>(index));
  values_.erase(it);
  return true;
}

}  // namespace platform

