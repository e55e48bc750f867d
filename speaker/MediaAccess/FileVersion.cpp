/*
 * Loads a file's version resource into a local buffer and returns the upper half of its file
 * version, major number in the high word: 4.7 gives 0x00040007.
 */
#include "speaker/MediaAccess/FileVersion.h"

#include <vector>

#include "win/resources.h"

DWORD FileVersionMS(LPCWSTR path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return 0;
  std::vector<BYTE> data(size);
  void* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(path, handle, size, data.data()) || !VerQueryValueW(data.data(), u"\\", &fixed, &length) ||
      fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO))
    return 0;
  // The pointer leads into data, so the value is taken before the buffer goes.
  return static_cast<const VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS;
}
