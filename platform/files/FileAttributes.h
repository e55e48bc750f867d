// Windows attributes of the host's files and folders.
//
// A file carries FILE_ATTRIBUTE_ARCHIVE, and FILE_ATTRIBUTE_READONLY while its owner may not
// write it; a folder FILE_ATTRIBUTE_DIRECTORY. The read-only check is made here, not left to
// the host, which lets a privileged user write anything.
#pragma once

#include <filesystem>

#include "win/types.h"

namespace platform {

// INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD AttributesOf(const std::filesystem::path& host);
bool IsReadOnlyFile(const std::filesystem::path& host);
// Keeps FILE_ATTRIBUTE_READONLY of a file; the other attributes are accepted and not kept.
DWORD StoreAttributes(const std::filesystem::path& host, DWORD attributes);

}  // namespace platform
