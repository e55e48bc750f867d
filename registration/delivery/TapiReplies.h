// Checked readers of the records the line functions fill in: every size and offset is checked
// against the size the record says it used and the buffer that holds it, so a provider's bad
// record skips its device or fails the call instead of being read out of bounds.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "win/types.h"

// What the modem list needs of a LINEDEVCAPS record.
struct DevCapsInfo {
  std::u16string lineName;
  DWORD mediaModes = 0;
};
std::optional<DevCapsInfo> ReadDevCaps(std::span<const BYTE> record);

// The needed size of any of these records (its second field), when the record holds it.
std::optional<DWORD> ReadNeededSize(std::span<const BYTE> record);

// VARSTRING of "tapi/line": the device id (four bytes).
std::optional<DWORD> ReadLineDeviceId(std::span<const BYTE> record);
// VARSTRING of "comm/datamodem": the comm handle at the start of the string; null is none.
std::optional<HANDLE> ReadCommHandle(std::span<const BYTE> record);

// LINETRANSLATEOUTPUT: the dialable string (UTF-16, up to its NUL or the end of its part).
std::optional<std::u16string> ReadDialableString(std::span<const BYTE> record);
