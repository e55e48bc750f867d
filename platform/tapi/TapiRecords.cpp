/*
 * Checks the call parameters a program hands in and lays out the records it gets back, moving
 * numbers as little-endian values at byte offsets. ReadCallParams tests sizes first, then the
 * variable parts, then the values, since each test relies on the one before. A RecordWriter
 * gathers fields and parts without touching the caller's memory; WriteTo then measures them
 * against the caller's dwTotalSize and writes. TextBytes supplies the bytes of a text part.
 */
#include "platform/tapi/TapiRecords.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "win/byteorder.h"

namespace platform {

namespace {

constexpr DWORD kKnownBearerModes = LINEBEARERMODE_VOICE | LINEBEARERMODE_SPEECH | LINEBEARERMODE_MULTIUSE |
                                    LINEBEARERMODE_DATA | LINEBEARERMODE_ALTSPEECHDATA |
                                    LINEBEARERMODE_NONCALLSIGNALING | LINEBEARERMODE_PASSTHROUGH;
constexpr DWORD kKnownMediaModes = LINEMEDIAMODE_UNKNOWN | LINEMEDIAMODE_INTERACTIVEVOICE |
                                   LINEMEDIAMODE_AUTOMATEDVOICE | LINEMEDIAMODE_DATAMODEM;

DWORD CallParamAt(std::span<const BYTE> record, std::size_t offset) { return GetLittleEndian<DWORD>(&record[offset]); }

// The single-bit test turns away 0 and combinations such as DATAMODEM | INTERACTIVEVOICE; the mask
// then turns away a lone bit outside `known`.
bool OneKnownMode(DWORD mode, DWORD known) { return std::has_single_bit(mode) && (mode & known) == mode; }

}  // namespace

LONG ReadCallParams(std::span<const BYTE> record, CallParameters& out) {
  // The length test comes first so that reading dwTotalSize stays inside the span. Both the
  // claimed size and the bytes present must cover the fixed part, because the offsets below are
  // read unchecked.
  if (record.size() < sizeof(DWORD) || CallParamAt(record, 0) < kCallParamsFixedSize ||
      record.size() < kCallParamsFixedSize)
    return LINEERR_STRUCTURETOOSMALL;
  const std::uint64_t total = std::min<std::uint64_t>(CallParamAt(record, 0), record.size());
  // The (size, offset) pairs of the variable parts, from dwOrigAddressSize to dwDevSpecificOffset.
  for (std::size_t field = offsetof(LINECALLPARAMS, dwOrigAddressSize);
       field < offsetof(LINECALLPARAMS, dwDevSpecificOffset); field += 2 * sizeof(DWORD)) {
    // 64-bit values keep offset + size from wrapping: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits
    // and pass the bound.
    const std::uint64_t size = CallParamAt(record, field), offset = CallParamAt(record, field + sizeof(DWORD));
    // An absent part (size 0) may carry any offset. A present one must start behind the fixed
    // part: 8 bytes at offset 112 need a total of 120.
    if (size != 0 && (offset < kCallParamsFixedSize || offset + size > total)) return LINEERR_INVALCALLPARAMS;
  }
  CallParameters read;
  read.bearerMode = CallParamAt(record, offsetof(LINECALLPARAMS, dwBearerMode));
  read.minRate = CallParamAt(record, offsetof(LINECALLPARAMS, dwMinRate));
  read.maxRate = CallParamAt(record, offsetof(LINECALLPARAMS, dwMaxRate));
  read.mediaMode = CallParamAt(record, offsetof(LINECALLPARAMS, dwMediaMode));
  read.addressMode = CallParamAt(record, offsetof(LINECALLPARAMS, dwAddressMode));
  read.addressId = CallParamAt(record, offsetof(LINECALLPARAMS, dwAddressID));
  if (!OneKnownMode(read.bearerMode, kKnownBearerModes)) return LINEERR_INVALBEARERMODE;
  if (!OneKnownMode(read.mediaMode, kKnownMediaModes)) return LINEERR_INVALMEDIAMODE;
  // A maximum of 0 sets no upper limit, so a minimum of 9600 with a maximum of 0 passes.
  if (read.maxRate != 0 && read.minRate > read.maxRate) return LINEERR_INVALRATE;
  // 0 stands for the default, the address id.
  if (read.addressMode != 0 && read.addressMode != LINEADDRESSMODE_ADDRESSID) return LINEERR_INVALADDRESSMODE;
  out = read;
  return 0;
}

void RecordWriter::Field(std::size_t offset, DWORD value) { fields_.emplace_back(offset, value); }

void RecordWriter::Part(std::size_t sizeField, std::size_t offsetField, std::vector<BYTE> bytes) {
  parts_.push_back(VariablePart{sizeField, offsetField, std::move(bytes)});
}

DWORD RecordWriter::NeededSize() const {
  std::size_t needed = fixedSize_;
  for (const VariablePart& part : parts_) needed += part.bytes.size();
  return static_cast<DWORD>(needed);
}

LONG RecordWriter::WriteTo(BYTE* record, bool* complete) const {
  const DWORD total = GetLittleEndian<DWORD>(record);
  if (total < fixedSize_) return LINEERR_STRUCTURETOOSMALL;
  const DWORD needed = NeededSize();
  const bool fits = total >= needed;
  // All or nothing: with a fixed part of 100 and one part of 30, a total of 120 reports needed 130
  // and used 100.
  const DWORD used = fits ? needed : fixedSize_;
  // Clearing starts behind dwTotalSize, which stays the caller's. It also leaves the size and
  // offset of a part that is not written at 0, unless a field sets them.
  std::memset(record + sizeof(DWORD), 0, used - sizeof(DWORD));
  PutLittleEndian<DWORD>(record + 4, needed);
  PutLittleEndian<DWORD>(record + 8, used);
  for (const auto& [offset, value] : fields_) PutLittleEndian<DWORD>(record + offset, value);
  if (fits) {
    std::size_t at = fixedSize_;
    for (const VariablePart& part : parts_) {
      // An empty part may have a null data(), which memcpy must not get even for 0 bytes; its size
      // and offset are still written.
      if (!part.bytes.empty()) std::memcpy(record + at, part.bytes.data(), part.bytes.size());
      PutLittleEndian<DWORD>(record + part.sizeField, static_cast<DWORD>(part.bytes.size()));
      PutLittleEndian<DWORD>(record + part.offsetField, static_cast<DWORD>(at));
      at += part.bytes.size();
    }
  }
  if (complete != nullptr) *complete = fits;
  return 0;
}

std::vector<BYTE> TextBytes(std::u16string_view text) {
  // The extra unit stays zero and is the terminator: "ab" gives 6 bytes.
  std::vector<BYTE> bytes((text.size() + 1) * 2, 0);
  for (std::size_t i = 0; i < text.size(); ++i) PutLittleEndian<WORD>(&bytes[2 * i], text[i]);
  return bytes;
}

}  // namespace platform
