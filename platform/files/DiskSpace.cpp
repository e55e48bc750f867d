// The size and free space of a drive, as the machine sets them.
#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "win/files.h"

namespace {

// Every drive has 512-byte sectors in 4 KiB clusters.
constexpr DWORD kBytesPerSector = 512;
constexpr DWORD kSectorsPerCluster = 8;
constexpr ULONGLONG kClusterBytes = ULONGLONG{kBytesPerSector} * kSectorsPerCluster;

// The space of the drive that holds an existing folder (the current one for null).
std::optional<platform::DriveSpace> SpaceOf(LPCWSTR folder, DWORD& error) {
  platform::FileSystem& fs = platform::FileSystem::Current();
  platform::ResolvedPath where;
  const std::u16string_view text = folder == nullptr ? std::u16string_view(u".") : std::u16string_view(folder);
  error = fs.ResolveExisting(text, where);
  // A path to a file resolves without error, so it has to be turned away here. Beyond this check
  // the folder only selects the drive: two folders on the same drive report the same figures.
  if (error == ERROR_SUCCESS && !where.isDirectory) error = ERROR_DIRECTORY;
  if (error != ERROR_SUCCESS) return std::nullopt;
  return fs.Space(where.path.drive);
}

// Counts whole clusters and drops the remainder, so 10,000 bytes give 2. From 16 TiB up the count
// no longer fits a DWORD and is held at 0xFFFFFFFF instead of wrapping to a small number.
DWORD Clusters(ULONGLONG bytes) {
  const ULONGLONG clusters = bytes / kClusterBytes;
  return clusters > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(clusters);
}

}  // namespace

// Gives space in clusters, which the caller multiplies back: 1 GiB free is 262,144 clusters of 8
// sectors of 512 bytes. Any output pointer may be null, and a failure writes none of them.
BOOL GetDiskFreeSpaceW(LPCWSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                       LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  DWORD error = ERROR_SUCCESS;
  const std::optional<platform::DriveSpace> space = SpaceOf(lpRootPathName, error);
  if (!space) return platform::FailWith(error, FALSE);
  if (lpSectorsPerCluster != nullptr) *lpSectorsPerCluster = kSectorsPerCluster;
  if (lpBytesPerSector != nullptr) *lpBytesPerSector = kBytesPerSector;
  if (lpNumberOfFreeClusters != nullptr) *lpNumberOfFreeClusters = Clusters(space->freeBytes);
  if (lpTotalNumberOfClusters != nullptr) *lpTotalNumberOfClusters = Clusters(space->totalBytes);
  return TRUE;
}

// Gives exact bytes, without the rounding and the cap of the cluster counts. The caller's free
// space and the drive's are the same figure, as no quota is applied.
BOOL GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  DWORD error = ERROR_SUCCESS;
  const std::optional<platform::DriveSpace> space = SpaceOf(lpDirectoryName, error);
  if (!space) return platform::FailWith(error, FALSE);
  if (lpFreeBytesAvailableToCaller != nullptr) lpFreeBytesAvailableToCaller->QuadPart = space->freeBytes;
  if (lpTotalNumberOfBytes != nullptr) lpTotalNumberOfBytes->QuadPart = space->totalBytes;
  if (lpTotalNumberOfFreeBytes != nullptr) lpTotalNumberOfFreeBytes->QuadPart = space->freeBytes;
  return TRUE;
}
