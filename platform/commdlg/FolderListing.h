// What a file dialog lists of a folder: its folders, then its files that the filter takes.
#pragma once

#include <string>
#include <vector>

#include "platform/commdlg/FileFilter.h"

namespace platform {

struct FolderEntry {
  std::u16string name;
  bool folder = false;
  bool operator==(const FolderEntry&) const = default;
};

// Each group in order without regard to case; "." and ".." are left out. Null `filter`: every
// file. Empty when the folder cannot be read.
std::vector<FolderEntry> ListFolder(const std::u16string& folder, const FileFilter* filter);

}  // namespace platform
