// The filters a file dialog offers: a description and the name patterns it stands for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace platform {

struct FileFilter {
  std::u16string description;
  std::u16string patterns;  // "*.exe;*.lnk"

  // Whether a name matches one of the patterns (as FindFirstFileW matches; blanks around a
  // pattern do not count).
  bool Matches(std::u16string_view name) const;

  // The pairs of a filter list, each text ended by a NUL and the list by a second NUL; a
  // description left without its patterns is dropped. Empty for a null list.
  static std::vector<FileFilter> ParseList(LPCWSTR list);

  bool operator==(const FileFilter&) const = default;
};

}  // namespace platform
