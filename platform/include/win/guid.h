// GUIDs, their comparison and their text forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win/types.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPCGUID = const GUID*;

constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case digits into buffer of cchMax characters.
// Returns the characters written with the terminator (39), or 0 when the buffer is too small.
int StringFromGUID2(REFGUID guid, LPWSTR buffer, int cchMax);

namespace platform {
// The 36-character form without braces; lower case is the RPC form, upper case the COM form.
std::u16string GuidToText(REFGUID guid, bool upperCase);
// Parses the 36-character form, with or without braces, either case.
std::optional<GUID> GuidFromText(std::u16string_view text);
// The 16 bytes of a GUID as Windows lays it out in memory (the first three fields little-endian).
void GuidToBytes(REFGUID guid, BYTE out[16]);
GUID GuidFromBytes(const BYTE in[16]);
}  // namespace platform
