/*
 * Translates between the host's permission bits and Windows attributes, reading them fresh from
 * the host on each call. Only the owner's write bit decides whether a file is read-only.
 */
#include "platform/files/FileAttributes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files/HostError.h"
#include "win/files.h"

namespace platform {

DWORD AttributesOf(const std::filesystem::path& host) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

bool IsReadOnlyFile(const std::filesystem::path& host) {
  const DWORD attributes = AttributesOf(host);
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would pass
  // as read-only.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

DWORD StoreAttributes(const std::filesystem::path& host, DWORD attributes) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return WindowsErrorFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return ERROR_SUCCESS;
  mode_t mode = st.st_mode & 07777;
  // Setting clears write permission for everyone, but clearing restores it to the owner alone:
  // 0666 becomes 0444, then 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (::chmod(host.c_str(), mode) != 0) return WindowsErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

}  // namespace platform
