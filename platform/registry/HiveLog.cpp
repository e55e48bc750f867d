/*
 * Turns registry changes into checksummed log records and back. Append writes the payload behind a
 * gap and fills in the header last; Read walks the records from the start, checks length and
 * checksum, and hands each payload to Decode. Decode pulls the fields through a PayloadReader,
 * which remembers a failure so that it is tested once, at the end. Append and Decode must agree on
 * the order and width of the fields.
 */
#include "platform/registry/HiveLog.h"

#include <bit>
#include <cstring>
#include <optional>

#include "win/byteorder.h"

namespace platform {

namespace {

// Four bytes of payload length, then four of checksum.
constexpr std::size_t kHeaderSize = 8;

// Tables for eight bytes at a time: kCrc[k][n] is the remainder of byte n followed by k zero
// bytes.
struct CrcTables {
  std::uint32_t table[8][256] = {};
};
constexpr CrcTables kCrc = [] {
  CrcTables t;
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // One step for each bit, lowest first. For n = 128, seven shifts bring c to 1 and the eighth
    // step gives 0xEDB88320, so that is table[0][128].
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t.table[0][n] = c;
  }
  for (int k = 1; k < 8; ++k)
    for (std::uint32_t n = 0; n < 256; ++n)
      t.table[k][n] = (t.table[k - 1][n] >> 8) ^ t.table[0][t.table[k - 1][n] & 0xFF];
  return t;
}();

// Where the host's order is the file's, texts and words are copied whole rather than byte by byte:
// every change is encoded and checksummed.
constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;

std::uint32_t LoadWord(const BYTE* bytes) {
  if constexpr (kHostIsLittleEndian) {
    std::uint32_t word;
    // Copied rather than read through a cast pointer, because a payload can start at an address
    // that is not aligned for a word.
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  return GetLittleEndian<std::uint32_t>(bytes);
}

void PutDword(std::vector<BYTE>& out, std::uint32_t value) {
  out.resize(out.size() + 4);
  PutLittleEndian(out.data() + out.size() - 4, value);
}

void PutText(std::vector<BYTE>& out, std::u16string_view text) {
  // The count is in UTF-16 units, not bytes: "ab" becomes 02 00 00 00 61 00 62 00, and an empty
  // text is just four zero bytes.
  PutDword(out, static_cast<std::uint32_t>(text.size()));
  const std::size_t start = out.size();
  out.resize(start + 2 * text.size());
  BYTE* units = out.data() + start;
  if constexpr (kHostIsLittleEndian) {
    if (!text.empty()) std::memcpy(units, text.data(), 2 * text.size());
    return;
  }
  for (char16_t c : text) {
    PutLittleEndian(units, c);
    units += 2;
  }
}

// The payload's fields in turn; any that runs past the end leaves it failed.
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  bool Done() const { return ok_ && bytes_.empty(); }

  std::span<const BYTE> Take(std::size_t count) {
    // A failure sticks: after it Take gives nothing, Dword gives 0 and Text gives an empty string,
    // so Decode can run through its fields without testing each one.
    if (!ok_ || count > bytes_.size()) {
      ok_ = false;
      return {};
    }
    auto taken = bytes_.first(count);
    bytes_ = bytes_.subspan(count);
    return taken;
  }
  std::uint32_t Dword() {
    auto bytes = Take(4);
    return ok_ ? GetLittleEndian<std::uint32_t>(bytes.data()) : 0;
  }
  std::u16string Text() {
    const std::uint32_t count = Dword();
    // Tested before the string is made, so a damaged count cannot ask for a huge allocation. With
    // 12 bytes left, a count of 10 is over the limit of 6 and the Take below returns nothing.
    if (count > bytes_.size() / 2) ok_ = false;
    auto units = Take(std::size_t{count} * 2);
    std::u16string text(units.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = GetLittleEndian<char16_t>(units.data() + 2 * i);
    return text;
  }

 private:
  std::span<const BYTE> bytes_;
  bool ok_ = true;
};

std::optional<HiveChange> Decode(std::span<const BYTE> payload) {
  PayloadReader reader(payload);
  auto kind = reader.Take(1);
  // The range test needs the kinds to stay contiguous from CreateKey to DeleteValue.
  if (kind.empty() || kind[0] < static_cast<BYTE>(HiveChange::Kind::CreateKey) ||
      kind[0] > static_cast<BYTE>(HiveChange::Kind::DeleteValue))
    return std::nullopt;
  HiveChange change;
  change.kind = static_cast<HiveChange::Kind>(kind[0]);
  change.path = reader.Text();
  change.value.name = reader.Text();
  change.value.type = reader.Dword();
  auto data = reader.Take(reader.Dword());
  change.value.data.assign(data.begin(), data.end());
  // The payload must be used up exactly; bytes left over reject the record just as missing ones
  // do.
  if (!reader.Done()) return std::nullopt;
  return change;
}

}  // namespace

std::uint32_t HiveLog::Checksum(std::span<const BYTE> payload) {
  const auto& t = kCrc.table;
  std::uint32_t c = 0xFFFFFFFFu;
  const BYTE* p = payload.data();
  std::size_t n = payload.size();
  for (; n >= 8; p += 8, n -= 8) {
    // The running remainder is folded into the first four bytes. The first byte has seven more
    // behind it in the block and so uses row 7, the last uses row 0. A 21-byte payload takes two
    // such rounds and then five single steps below.
    const std::uint32_t one = c ^ LoadWord(p);
    const std::uint32_t two = LoadWord(p + 4);
    c = t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^ t[4][one >> 24] ^
        t[3][two & 0xFF] ^ t[2][(two >> 8) & 0xFF] ^ t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
  }
  for (; n > 0; ++p, --n) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void HiveLog::Append(std::vector<BYTE>& out, const HiveChangeRef& change) {
  const std::size_t start = out.size();
  // The exact size: header, kind, four 32-bit fields (two text counts, type, data size), texts and
  // data. A path of 10 units, a name of 3 and 4 bytes of data make 8 + 1 + 16 + 26 + 4 = 55 bytes,
  // of which 47 are payload.
  out.reserve(start + kHeaderSize + 1 + 4 * 4 + 2 * (change.path.size() + change.name.size()) + change.data.size());
  out.resize(start + kHeaderSize);
  out.push_back(static_cast<BYTE>(change.kind));
  PutText(out, change.path);
  PutText(out, change.name);
  PutDword(out, change.type);
  PutDword(out, static_cast<std::uint32_t>(change.data.size()));
  out.insert(out.end(), change.data.begin(), change.data.end());
  // Taken only after the last insert, since growing the vector could move its bytes.
  const std::span<const BYTE> payload(out.data() + start + kHeaderSize, out.size() - start - kHeaderSize);
  PutLittleEndian(out.data() + start, static_cast<std::uint32_t>(payload.size()));
  PutLittleEndian(out.data() + start + 4, Checksum(payload));
}

HiveLog::Records HiveLog::Read(std::span<const BYTE> bytes) {
  Records records;
  while (bytes.size() - records.end >= kHeaderSize) {
    const BYTE* header = bytes.data() + records.end;
    const std::uint32_t length = GetLittleEndian<std::uint32_t>(header);
    // Compared with what is left instead of added to the position, so a huge length cannot wrap
    // around. With 100 bytes and end at 60, 32 remain after the header and a length of 33 stops
    // the reading.
    if (length > bytes.size() - records.end - kHeaderSize) break;
    const auto payload = bytes.subspan(records.end + kHeaderSize, length);
    if (Checksum(payload) != GetLittleEndian<std::uint32_t>(header + 4)) break;
    auto change = Decode(payload);
    // Eight zero bytes pass the checksum, as an empty payload's is 0, but Decode refuses them for
    // want of a kind.
    if (!change) break;
    records.changes.push_back(std::move(*change));
    records.end += kHeaderSize + length;
  }
  return records;
}

}  // namespace platform
