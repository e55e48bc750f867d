// The change log kept beside the hive file ("Registry.reg.log"): every change made since the
// hive was last written whole, one record each, appended in the order the changes were made. A
// change then costs the encoding and one write of itself instead of the whole hive.
//
// A record is its payload's length and CRC-32 (both 32-bit, little-endian), then the payload:
// the kind of change, the key's full path, and for values the name, type and data, texts as a
// count of UTF-16 units followed by the units. Reading stops at the first record that is cut
// short, fails its checksum or does not decode, as the last one does when its writer died
// part-way. Replaying a change that the hive already holds changes nothing, so a writer that
// dies after writing the hive whole but before emptying the log loses nothing either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryKey.h"
#include "win/types.h"

namespace platform {

struct HiveChange {
  enum class Kind : BYTE { CreateKey = 1, DeleteKey, SetValue, DeleteValue };
  Kind kind = Kind::CreateKey;
  std::u16string path;  // the stored key's full path, root name first
  RegistryValue value;  // the name alone for DeleteValue; empty for the key changes

  bool operator==(const HiveChange&) const = default;
};

// A change as it is written: views of what the registry holds, so writing one copies nothing.
struct HiveChangeRef {
  HiveChange::Kind kind = HiveChange::Kind::CreateKey;
  std::u16string_view path;
  std::u16string_view name;
  DWORD type = 0;
  std::span<const BYTE> data;

  HiveChangeRef(HiveChange::Kind kind, std::u16string_view path, std::u16string_view name = {}, DWORD type = 0,
                std::span<const BYTE> data = {})
      : kind(kind), path(path), name(name), type(type), data(data) {}
  HiveChangeRef(const HiveChange& change)  // NOLINT(google-explicit-constructor): a change is its own view
      : HiveChangeRef(change.kind, change.path, change.value.name, change.value.type, change.value.data) {}
};

class HiveLog {
 public:
  // One record, appended to out.
  static void Append(std::vector<BYTE>& out, const HiveChangeRef& change);

  struct Records {
    std::vector<HiveChange> changes;
    std::size_t end = 0;  // where the last whole record ends; what follows is to be dropped
  };
  static Records Read(std::span<const BYTE> bytes);

  // The record's checksum of a payload: CRC-32 (IEEE 802.3).
  static std::uint32_t Checksum(std::span<const BYTE> payload);
};

}  // namespace platform
