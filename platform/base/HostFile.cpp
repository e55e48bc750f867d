/*
 * Wraps POSIX descriptors so that short transfers and interrupted calls are retried, and builds
 * whole-file reading and replacement on top. Failures are reported through the return value, with
 * errno kept from the call that failed where cleanup follows. ReplaceHostFile does not sync, so a
 * caller that needs the new contents to survive a power loss calls SyncToDisk afterwards.
 */
#include "platform/base/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>
#include <system_error>

namespace platform {

namespace {

bool SyncPath(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even when fsync failed.
  return ::close(fd) == 0 && synced;
}

}  // namespace

std::optional<std::vector<BYTE>> ReadHostFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::vector<BYTE> bytes;
  if (::fstat(fd, &status) == 0 && status.st_size > 0) bytes.resize(static_cast<std::size_t>(status.st_size));
  // The size from fstat is only a first guess; the vector is cut to what was really read, so the
  // loop below continues at the right offset. If ReadAt stopped on an error, that loop tries the
  // same offset again and reports a failure that persists.
  bytes.resize(ReadAt(fd, bytes, 0));
  // Whatever lies past the size seen, when something writes meanwhile.
  BYTE more[4096];
  ssize_t n = 0;
  while ((n = ::pread(fd, more, sizeof more, static_cast<off_t>(bytes.size()))) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes.insert(bytes.end(), more, more + n);
  }
  // close may overwrite errno, so the read's error is saved first.
  const int error = errno;
  ::close(fd);
  if (n < 0) {
    errno = error;
    return std::nullopt;
  }
  return bytes;
}

std::size_t ReadAt(int fd, std::span<BYTE> bytes, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

bool WriteAllAt(int fd, std::span<const BYTE> bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool WriteAll(int fd, std::span<const BYTE> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool WriteAll(int fd, std::span<const std::span<const BYTE>> pieces) {
  std::vector<iovec> batch;
  std::size_t next = 0;    // the first piece not wholly written
  std::size_t offset = 0;  // how much of it is
  while (next < pieces.size()) {
    batch.clear();
    // writev takes at most IOV_MAX pieces a call; the outer loop sends the rest in later batches.
    for (std::size_t i = next; i < pieces.size() && batch.size() < IOV_MAX; ++i) {
      const auto piece = i == next ? pieces[i].subspan(offset) : pieces[i];
      batch.push_back(iovec{const_cast<BYTE*>(piece.data()), piece.size()});
    }
    ssize_t n = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written is a failure only if the first piece still has bytes to send; an empty
    // piece is simply stepped over below.
    if (n < 0 || (n == 0 && pieces[next].size() > offset)) return false;
    auto written = static_cast<std::size_t>(n);
    // With pieces of 3 and 5 bytes and 4 written, the first is finished and offset becomes 1 in
    // the second.
    while (next < pieces.size() && written >= pieces[next].size() - offset) {
      written -= pieces[next].size() - offset;
      offset = 0;
      ++next;
    }
    offset += written;
  }
  return true;
}

bool ReplaceHostFile(const std::filesystem::path& path, const std::function<bool(int fd)>& fill) {
  std::string temporary = path.string() + ".XXXXXX";
  // The temporary name shares the target's folder, keeping both on one file system as rename
  // requires.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  bool written = ::fchmod(fd, mode) == 0 && fill(fd);
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(temporary.c_str());
  errno = error;
  return false;
}

bool SyncToDisk(const std::filesystem::path& path) {
  const bool file = SyncPath(path, O_RDONLY);
  // The folder is synced even when the file's sync failed; a bare file name means the current
  // folder.
  return SyncPath(path.parent_path().empty() ? "." : path.parent_path(), O_RDONLY | O_DIRECTORY) && file;
}

}  // namespace platform
