/*
 * Reads and writes .res data. ReadEntry decodes one entry and tells where the next one starts;
 * Parse first demands the marking entry and then follows those positions to the end of the bytes.
 * Write goes the other way, putting the marker first and then each entry through WriteEntry.
 * Parsed entries hold views of the input, not copies of its data.
 */
#include "platform/resources/ResFile.h"

#include "platform/resources/ByteReader.h"

namespace platform {
namespace {

constexpr DWORD kFixedHeaderFields = 16;  // data version, flags, language, version, characteristics
constexpr DWORD kEmptyEntrySize = 32;

struct EntryResult {
  ResEntry entry;
  size_t next = 0;
  const char* error = nullptr;
};

EntryResult ReadEntry(std::span<const BYTE> bytes, size_t start) {
  EntryResult result;
  // `start` must not lie past the end, or the unsigned subtraction would wrap. Parse keeps to this
  // by calling only while its offset is below the size.
  if (bytes.size() - start < kEmptyEntrySize) {
    result.error = "truncated entry header";
    return result;
  }
  ByteReader reader(bytes, start);
  const DWORD dataSize = reader.Dword();
  const DWORD headerSize = reader.Dword();
  if (headerSize < kEmptyEntrySize || headerSize % 4 != 0 || headerSize > bytes.size() - start) {
    result.error = "bad header size";
    return result;
  }
  // Names may not run past the header.
  ByteReader header(bytes.first(start + headerSize), reader.Offset());
  ResEntry& entry = result.entry;
  entry.type = header.NameOrOrdinal();
  entry.name = header.NameOrOrdinal();
  header.AlignDword();
  // After the names and their padding exactly 16 bytes must be left in the stated header. With two
  // ids that is 8 bytes of sizes, 4 for each id and 16 of fixed fields: 32, the smallest header.
  if (!header.Ok() || header.Offset() + kFixedHeaderFields != start + headerSize) {
    result.error = "bad names in entry header";
    return result;
  }
  entry.dataVersion = header.Dword();
  entry.memoryFlags = header.Word();
  entry.language = header.Word();
  entry.version = header.Dword();
  entry.characteristics = header.Dword();
  const size_t dataStart = start + headerSize;
  if (dataSize > bytes.size() - dataStart) {
    result.error = "data runs past the end";
    return result;
  }
  entry.data = bytes.subspan(dataStart, dataSize);
  // Data ending at byte 69 puts the next entry at 72. For the last entry this may lie beyond the
  // end when its padding is absent; Parse then simply stops.
  result.next = AlignUp4(dataStart + dataSize);
  return result;
}

void PutName(std::vector<BYTE>& out, const ResourceName& name) {
  // The word 0xFFFF in place of a first character tells a reader that an id follows rather than
  // text.
  if (name.IsId()) {
    PutWord(out, 0xFFFF);
    PutWord(out, name.Id());
    return;
  }
  PutText(out, name.Text());
}

// Padding is counted from the start of `out`, so it aligns the entry's fields only because every
// earlier entry was padded to a four-byte boundary too.
void WriteEntry(std::vector<BYTE>& out, const ResEntry& entry) {
  const size_t start = out.size();
  PutDword(out, static_cast<DWORD>(entry.data.size()));
  PutDword(out, 0);  // header size, patched below
  PutName(out, entry.type);
  PutName(out, entry.name);
  PadDword(out);
  PutDword(out, entry.dataVersion);
  PutWord(out, entry.memoryFlags);
  PutWord(out, entry.language);
  PutDword(out, entry.version);
  PutDword(out, entry.characteristics);
  const DWORD headerSize = static_cast<DWORD>(out.size() - start);
  // The header's length is known only once the variable-length names are written. It goes in low
  // byte first, over the zero placed at offset 4 of the entry.
  for (int i = 0; i < 4; ++i) out[start + 4 + i] = static_cast<BYTE>(headerSize >> (8 * i));
  out.insert(out.end(), entry.data.begin(), entry.data.end());
  PadDword(out);
}

// The marker has no data, a header of just 32 bytes, and id 0 as both type and name.
bool IsMarkingEntry(const EntryResult& first) {
  return first.error == nullptr && first.entry.data.empty() && first.next == kEmptyEntrySize &&
         first.entry.type.IsId() && first.entry.type.Id() == 0 && first.entry.name.IsId() && first.entry.name.Id() == 0;
}

}  // namespace

bool ResFile::BeginsWithMarker(std::span<const BYTE> bytes) { return IsMarkingEntry(ReadEntry(bytes, 0)); }

ResFile ResFile::Parse(std::span<const BYTE> bytes) {
  ResFile file;
  EntryResult first = ReadEntry(bytes, 0);
  if (!IsMarkingEntry(first)) {
    file.error_ = first.error != nullptr ? first.error : "no marking empty entry";
    return file;
  }
  size_t offset = first.next;
  while (offset < bytes.size()) {
    EntryResult next = ReadEntry(bytes, offset);
    if (next.error != nullptr) {
      file.error_ = next.error;
      // Entries read before the bad one are dropped as well, so a caller sees either the whole
      // file or none of it.
      file.entries_.clear();
      return file;
    }
    file.entries_.push_back(std::move(next.entry));
    offset = next.next;
  }
  return file;
}

std::vector<BYTE> ResFile::Write(const std::vector<ResEntry>& entries) {
  std::vector<BYTE> out;
  // Two zero ids and empty data come out as the 32 bytes IsMarkingEntry looks for.
  WriteEntry(out, ResEntry{ResourceName(WORD{0}), ResourceName(WORD{0}), 0, 0, 0, 0, 0, {}});
  for (const ResEntry& entry : entries) WriteEntry(out, entry);
  return out;
}

}  // namespace platform
