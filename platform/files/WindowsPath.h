// A Windows path reduced to a drive letter and the names below its root.
//
// Parsing is purely lexical: "." and ".." are resolved against the names already taken, so
// no path text, however hostile, can name anything above the root of a drive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace platform {

struct WindowsPath {
  char16_t drive = u'C';
  std::vector<std::u16string> names;

  // "C:\" for the root, else "C:\name\name".
  std::u16string Text() const;
  bool IsRoot() const { return names.empty(); }
  WindowsPath Parent() const;

  // Parses text relative to base (the current directory). Returns ERROR_SUCCESS or:
  //   ERROR_INVALID_NAME          a character Windows forbids, a device name, an embedded NUL
  //   ERROR_ACCESS_DENIED         ".." that would climb above the root of the drive
  //   ERROR_BAD_PATHNAME          "\\server\share", "\\?\" and "\\.\" forms: not on this machine's drives
  //   ERROR_PATH_NOT_FOUND        empty text
  //   ERROR_FILENAME_EXCED_RANGE  the full path reaches MAX_PATH characters
  // With wildcards set, "*" and "?" are allowed in the last name (a search pattern).
  static DWORD Parse(std::u16string_view text, const WindowsPath& base, WindowsPath& out, bool wildcards = false);
};

bool IsPathSeparator(char16_t c);
// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension.
bool IsDeviceName(std::u16string_view name);

}  // namespace platform
