// The opens of every file on the machine, with the access they hold and the sharing they allow.
//
// Files are known by their host identity (device and inode), so a renamed file keeps its opens.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};

std::optional<FileId> FileIdOf(const std::filesystem::path& host);

class ShareTable : public Machine::Component {
 public:
  // The FILE_SHARE_* bits that an access mask needs from the other opens (read, write, delete).
  static DWORD NeededShare(DWORD access);

  // Registers an open; empty (a sharing violation) when it conflicts with one already there.
  std::optional<std::uint64_t> Open(FileId id, DWORD access, DWORD share);
  void Close(FileId id, std::uint64_t token);
  // Whether an operation holding `access` and allowing `share` could run beside the opens now.
  bool Allows(FileId id, DWORD access, DWORD share) const;
  // The same for the file at a host path; true when it does not exist.
  bool Allows(const std::filesystem::path& host, DWORD access, DWORD share) const;

 private:
  struct Entry {
    std::uint64_t token;
    DWORD uses;   // FILE_SHARE_* bits of the access held
    DWORD share;  // FILE_SHARE_* bits allowed to others
  };
  bool AllowsLocked(FileId id, DWORD uses, DWORD share) const;

  mutable std::mutex mutex_;
  std::map<FileId, std::vector<Entry>> opens_;
  std::uint64_t next_ = 1;
};

}  // namespace platform
