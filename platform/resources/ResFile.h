// Compiled resource data (.res): a sequence of entries, each a header (data size, header size,
// type, name, data version, memory flags, language, version, characteristics) and its data, every
// entry starting on a four-byte boundary. The first entry is the empty one that marks the format.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/resources/ResourceName.h"
#include "win/types.h"

namespace platform {

struct ResEntry {
  ResourceName type;
  ResourceName name;
  LANGID language = 0;
  WORD memoryFlags = 0;
  DWORD dataVersion = 0;
  DWORD version = 0;
  DWORD characteristics = 0;
  std::span<const BYTE> data;  // views the parsed bytes, or the bytes a writer takes
};

class ResFile {
 public:
  // Parses the bytes, which must outlive the result. A structure that does not hold together
  // leaves no entries and an error text.
  static ResFile Parse(std::span<const BYTE> bytes);
  // .res bytes holding the entries (after the marking empty entry), in order.
  static std::vector<BYTE> Write(const std::vector<ResEntry>& entries);
  // Whether the bytes begin with the marking empty entry; its 32 bytes suffice to tell.
  static bool BeginsWithMarker(std::span<const BYTE> bytes);

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::vector<ResEntry>& Entries() const { return entries_; }

 private:
  std::vector<ResEntry> entries_;
  std::string error_;
};

}  // namespace platform
