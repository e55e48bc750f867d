// The machine's drives: Windows paths mapped onto folders inside the machine's folder.
//
// Drive C: is the folder "drive/c" of the machine; a test may add more drives. Every name of a
// path is looked up without regard to case, as Windows does; names that do not exist yet keep
// the case they were given. The component also keeps the current directory, the renames and
// deletions waiting for the next restart, and the special folders the machine reports missing.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/WindowsPath.h"
#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

struct ResolvedPath {
  WindowsPath path;            // existing names spelled as stored
  std::filesystem::path host;  // where the item lives, or would live, on the host
  std::u16string requestedName;  // the last name as the caller spelled it
  bool exists = false;
  bool isDirectory = false;
  std::u16string Text() const { return path.Text(); }
};

// The size a drive reports (its files take no part: the figures are the machine's settings).
struct DriveSpace {
  ULONGLONG totalBytes = 80ull << 30;
  ULONGLONG freeBytes = 40ull << 30;
};

// A rename or deletion the machine carries out at its next restart; an empty target deletes.
struct PendingRename {
  std::u16string source;
  std::u16string target;
};

class FileSystem : public Machine::Component {
 public:
  explicit FileSystem(Machine& machine);
  static FileSystem& Current() { return Machine::Current().Get<FileSystem>(); }

  // Resolves a path from outside. Beyond the errors of WindowsPath::Parse: ERROR_PATH_NOT_FOUND
  // when the drive does not exist or a folder on the way is missing or is a file.
  DWORD Resolve(std::u16string_view text, ResolvedPath& out, bool wildcards = false) const;
  // The same, with ERROR_FILE_NOT_FOUND when the last name does not exist.
  DWORD ResolveExisting(std::u16string_view text, ResolvedPath& out) const;

  // Test controls and machine settings.
  std::filesystem::path DriveFolder(char16_t letter = u'C') const;
  void AddDrive(char16_t letter);
  bool HasDrive(char16_t letter) const;
  // Empty for a drive the machine does not have.
  std::optional<DriveSpace> Space(char16_t letter) const;
  void SetSpace(char16_t letter, DriveSpace space);
  WindowsPath CurrentDirectory() const;
  // Fails (false) when the path does not name an existing folder.
  bool SetCurrentDirectory(std::u16string_view path);
  // Makes every missing folder of a path (machine set-up and tests); false when one cannot be made.
  bool MakeFolders(std::u16string_view path) const;
  // The same for a parsed path, with the reason it fails: an error of Resolve, ERROR_PATH_NOT_FOUND
  // when a file stands on the way, ERROR_CANNOT_MAKE when a folder cannot be made.
  DWORD CreateFolders(const WindowsPath& path) const;
  // The host path of a Windows path, for tests that look at files directly.
  std::filesystem::path HostPath(std::u16string_view windowsPath) const;

  void AddPendingRename(PendingRename rename);
  std::vector<PendingRename> PendingRenames() const;

  // A number for GetTempFileNameW: 1, 2, ... 0xFFFF, then round again.
  UINT NextTempNumber();

  // Test control, a disk that fails part-way: file writes take `bytes` more bytes in all, then
  // the write that goes past them stops there and fails with error, and the control is spent.
  void FailWritesAfter(ULONGLONG bytes, DWORD error);
  // For a write of length bytes: how many the disk takes, and ERROR_SUCCESS or why it stops.
  DWORD TakeWrite(std::size_t length, std::size_t& taken);

  // Test control, one file that misbehaves through its handles: its size reported larger by
  // extraSize (1 << 32 gives GetFileSize a high part), every read failing with readError, or
  // each read giving at most readLimit bytes.
  struct FileFault {
    ULONGLONG extraSize = 0;
    DWORD readError = 0;
    std::optional<DWORD> readLimit;
  };
  // False when the path does not name an existing file.
  bool SetFileFault(std::u16string_view path, FileFault fault);
  std::optional<FileFault> FaultOf(const std::filesystem::path& host) const;

 private:
  std::filesystem::path driveRoot_;
  mutable std::mutex mutex_;
  std::map<char16_t, DriveSpace> drives_;
  WindowsPath current_;
  std::vector<PendingRename> pending_;
  UINT tempNumber_ = 0;
  struct WriteFault {
    ULONGLONG bytesLeft;
    DWORD error;
  };
  std::optional<WriteFault> writeFault_;
  std::map<std::filesystem::path, FileFault> fileFaults_;
};

}  // namespace platform
