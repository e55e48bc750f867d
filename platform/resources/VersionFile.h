// Files on the machine's drive that carry resources. A program file there holds the resource
// data (.res) of the program, as an installer step or a test places it; GetFileVersionInfoW reads
// the version resource out of it. A file that holds only version information is a .res file
// with that one entry.
#pragma once

#include <string_view>

#include "platform/resources/VersionResource.h"
#include "win/types.h"

namespace platform {

// Both create missing folders on the way and replace an existing file; they return
// ERROR_SUCCESS or the error of the path or the write.
DWORD WriteProgramFile(std::u16string_view path, HMODULE module);
DWORD WriteVersionFile(std::u16string_view path, const VersionResource& version);

}  // namespace platform
