#include "platform/registry/RegistryKey.h"

#include <algorithm>

#include "platform/registry/KeyName.h"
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
}  // namespace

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
  auto it = subkeys_.find(Upcase(name));
  return it == subkeys_.end() ? nullptr : it->second;
}

std::shared_ptr<RegistryKey> RegistryKey::AddSubkey(std::u16string_view name) {
  auto& slot = subkeys_[Upcase(name)];
  if (!slot) slot = std::make_shared<RegistryKey>(std::u16string(name));
  return slot;
}

void RegistryKey::RemoveSubkey(std::u16string_view name) {
  auto it = subkeys_.find(Upcase(name));
  if (it == subkeys_.end()) return;
  it->second->deleted_ = true;
  subkeys_.erase(it);
}

const RegistryValue* RegistryKey::FindValue(std::u16string_view name) const {
  auto it = FindByName(values_, name);
  return it == values_.end() ? nullptr : &*it;
}

void RegistryKey::SetValue(std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  auto it = FindByName(values_, name);
  if (it == values_.end()) it = values_.insert(values_.end(), RegistryValue{std::u16string(name), 0, {}});
  it->type = type;
  it->data.assign(data.begin(), data.end());
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
  auto it = FindByName(values_, name);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

}  // namespace platform

