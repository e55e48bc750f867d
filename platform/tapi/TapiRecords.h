// The variable-length records of the line functions, read and written byte by byte: the call
// parameters a program hands in, and the records the line functions fill in (capabilities,
// call status, device ids, translated addresses).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "win/tapi.h"

namespace platform {

// What the line functions use of a LINECALLPARAMS record.
struct CallParameters {
  DWORD bearerMode = LINEBEARERMODE_VOICE;
  DWORD minRate = 0;
  DWORD maxRate = 0;
  DWORD mediaMode = LINEMEDIAMODE_INTERACTIVEVOICE;
  DWORD addressMode = LINEADDRESSMODE_ADDRESSID;
  DWORD addressId = 0;
};

// The fixed part of LINECALLPARAMS as of API version 1.4.
constexpr DWORD kCallParamsFixedSize = 112;

// Reads a LINECALLPARAMS record: `record` holds the bytes the caller's dwTotalSize claims. 0, or
// LINEERR_STRUCTURETOOSMALL (fixed part missing), LINEERR_INVALCALLPARAMS (a variable part
// outside the record), LINEERR_INVALBEARERMODE, LINEERR_INVALMEDIAMODE (not exactly one known
// mode), LINEERR_INVALRATE or LINEERR_INVALADDRESSMODE; `out` is written only on success.
LONG ReadCallParams(std::span<const BYTE> record, CallParameters& out);

// One record the line functions fill in: its fixed fields, then variable parts that follow the
// fixed part in the order added.
class RecordWriter {
 public:
  explicit RecordWriter(DWORD fixedSize) : fixedSize_(fixedSize) {}

  // A DWORD field of the fixed part at `offset` (offsetof the record's field).
  void Field(std::size_t offset, DWORD value);
  // A variable part whose size and offset go to the fields at `sizeField` and `offsetField`.
  void Part(std::size_t sizeField, std::size_t offsetField, std::vector<BYTE> bytes);
  DWORD NeededSize() const;

  // Fills the caller's record, whose dwTotalSize it reads first: LINEERR_STRUCTURETOOSMALL when the
  // fixed part does not fit (nothing written). Otherwise 0, with the variable parts only when all
  // of them fit; `complete` (optional) tells which.
  LONG WriteTo(BYTE* record, bool* complete = nullptr) const;

 private:
  struct VariablePart {
    std::size_t sizeField;
    std::size_t offsetField;
    std::vector<BYTE> bytes;
  };

  DWORD fixedSize_;
  std::vector<std::pair<std::size_t, DWORD>> fields_;
  std::vector<VariablePart> parts_;
};

// A NUL-terminated UTF-16 text as the bytes of a variable part.
std::vector<BYTE> TextBytes(std::u16string_view text);

}  // namespace platform
