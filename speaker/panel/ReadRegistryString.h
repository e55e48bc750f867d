// One registry value read as text, for the panel's lookups of other programs' commands and paths.
#pragma once

#include "afx/CString.h"

// Reads `valueName` (empty: the key's default value) of `subkey` under the root named `rootName`
// ("HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS" or
// "HKEY_CURRENT_CONFIG") into `text`. `type` "REG_SZ" takes any string value of at most 512
// characters, "REG_DWORD" a DWORD as its decimal text. On any failure `text` stays as it was and
// the result is false.
bool ReadRegistryString(LPCWSTR rootName, LPCWSTR subkey, LPCWSTR type, LPCWSTR valueName, CString& text);
