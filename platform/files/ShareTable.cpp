/*
 * Decides whether a file may be opened alongside the handles already open on it. Open turns the
 * requested access into share bits, checks them against the file's entries and records the new one
 * under a token, which Close later removes. Allows makes the same check without recording
 * anything. Files are told apart by host device and inode, so two names for one file share their
 * entries.
 */
#include "platform/files/ShareTable.h"

#include <sys/stat.h>

#include <algorithm>

#include "win/files.h"

namespace platform {

std::optional<FileId> FileIdOf(const std::filesystem::path& host) {
  struct stat st {};
  // A path that cannot be examined, such as one for a file not yet made, has no identity.
  if (::stat(host.c_str(), &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Gives the share bits that other handles must have granted for this access; 0 stands for an open
// such as one that just reads attributes.
DWORD ShareTable::NeededShare(DWORD access) {
  DWORD uses = 0;
  if (access & (GENERIC_READ | GENERIC_EXECUTE | GENERIC_ALL | FILE_READ_DATA)) uses |= FILE_SHARE_READ;
  if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) uses |= FILE_SHARE_WRITE;
  if (access & (DELETE | GENERIC_ALL)) uses |= FILE_SHARE_DELETE;
  return uses;
}

bool ShareTable::AllowsLocked(FileId id, DWORD uses, DWORD share) const {
  // An open that touches neither data nor the name takes no part in sharing.
  if (uses == 0) return true;
  auto it = opens_.find(id);
  if (it == opens_.end()) return true;
  return std::none_of(it->second.begin(), it->second.end(), [&](const Entry& other) {
    // Both directions must hold. If a reader is open that shares reading alone, a new writer is
    // refused by the first test; if a writer is open, a new reader that does not share writing is
    // refused by the second.
    return (uses & ~other.share) != 0 || (other.uses & ~share) != 0;
  });
}

std::optional<std::uint64_t> ShareTable::Open(FileId id, DWORD access, DWORD share) {
  const DWORD uses = NeededShare(access);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!AllowsLocked(id, uses, share)) return std::nullopt;
  const std::uint64_t token = next_++;
  // An open that uses nothing still gets a token, but no entry, and closing it removes nothing.
  if (uses != 0) opens_[id].push_back(Entry{token, uses, share});
  return token;
}

void ShareTable::Close(FileId id, std::uint64_t token) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = opens_.find(id);
  if (it == opens_.end()) return;
  std::erase_if(it->second, [&](const Entry& e) { return e.token == token; });
  // Dropping the empty list keeps opens_ to files that have recorded handles.
  if (it->second.empty()) opens_.erase(it);
}

bool ShareTable::Allows(FileId id, DWORD access, DWORD share) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return AllowsLocked(id, NeededShare(access), share);
}

bool ShareTable::Allows(const std::filesystem::path& host, DWORD access, DWORD share) const {
  const std::optional<FileId> id = FileIdOf(host);
  return !id || Allows(*id, access, share);
}

}  // namespace platform
