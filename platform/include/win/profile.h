// Initialization files (the profile functions).
//
// A file name without a folder names a file in the Windows folder. Files are read as UTF-16LE
// after a byte-order mark, else as text in the machine's ANSI code page, and written back in
// the encoding they were read in. Sections and keys are found without regard to case; the
// first of several with one name counts; values lose blanks at both ends and one pair of
// matching quotes.
#pragma once

#include "win/types.h"

// A null section lists the section names, a null key the key names of the section: each name
// ends with a zero and the list with one more. A list that does not fit is cut to nSize - 2
// characters and two zeros, and nSize - 2 is returned. A value that does not fit is cut to
// nSize - 1 characters and a zero, and nSize - 1 is returned. A missing file, section or key
// gives the default (null counts as empty, trailing blanks removed) and ERROR_FILE_NOT_FOUND.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName);
// The value read as a decimal number (or hexadecimal after "0x"), with an optional "-"; the
// digits end at the first other character. A missing key gives nDefault.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// GetPrivateProfileIntW of the Windows profile, WIN.INI in the Windows folder.
UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault);
// Creates the file and the section when needed. A null key deletes the section, a null string
// the key. A read-only file fails with ERROR_ACCESS_DENIED.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);
