#include "platform/registry/HiveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/base/HostFile.h"
#include "win/byteorder.h"
#include "win/text.h"

namespace platform {

HiveFile::HiveFile(std::filesystem::path path, Reporter report) : path_(std::move(path)), report_(std::move(report)) {
  std::filesystem::path lockPath = path_;
  lockPath += ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  std::filesystem::path logPath = path_;
  logPath += ".log";
  logFd_ = ::open(logPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

HiveFile::~HiveFile() {
  Flush();
  if (lockFd_ >= 0) ::close(lockFd_);
  if (logFd_ >= 0) ::close(logFd_);
}

HiveFile::Lock::~Lock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

HiveFile::Lock HiveFile::Exclusive() {
  while (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX) != 0 && errno == EINTR) {
  }
  return Lock(lockFd_);
}

HiveFile::Lock HiveFile::Shared() {
  while (lockFd_ >= 0 && ::flock(lockFd_, LOCK_SH) != 0 && errno == EINTR) {
  }
  return Lock(lockFd_);
}

std::uint64_t HiveFile::StoredGeneration() const {
  BYTE bytes[8] = {};
  if (lockFd_ < 0 || ::pread(lockFd_, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return 0;
  return GetLittleEndian<std::uint64_t>(bytes);
}

std::uint64_t HiveFile::LogFileSize() const {
  struct stat status {};
  if (logFd_ < 0 || ::fstat(logFd_, &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

HiveFile::News HiveFile::Check() const {
  if (StoredGeneration() != generation_) return News::Hive;
  const std::uint64_t size = LogFileSize();
  // A log shorter than what was read from it was emptied by a writer that died before it could
  // raise the generation.
  if (size < logOffset_) return News::Hive;
  return size == logOffset_ ? News::None : News::Changes;
}

std::vector<HiveChange> HiveFile::ReadChanges() {
  const std::uint64_t size = LogFileSize();
  if (size <= logOffset_) return {};
  std::vector<BYTE> bytes(static_cast<std::size_t>(size - logOffset_));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(logFd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(logOffset_ + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  auto records = HiveLog::Read(std::span<const BYTE>(bytes).first(got));
  logOffset_ += records.end;
  return std::move(records.changes);
}

bool HiveFile::Append(const HiveChangeRef& change) {
  if (!saving_) return true;
  if (logFd_ < 0 || wantsSave_) return false;
  std::vector<BYTE>& record = record_;
  record.clear();
  HiveLog::Append(record, change);
  const auto start = static_cast<off_t>(logOffset_);
  if (LogFileSize() != logOffset_ && ::ftruncate(logFd_, start) != 0) return false;
  if (::lseek(logFd_, start, SEEK_SET) != start || !WriteAll(logFd_, record)) {
    if (::ftruncate(logFd_, start) != 0) wantsSave_ = true;
    return false;
  }
  logOffset_ += record.size();
  return true;
}

std::optional<std::vector<RegFileSection>> HiveFile::Load() {
  generation_ = StoredGeneration();
  logOffset_ = 0;
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return std::vector<RegFileSection>{};
  std::ifstream in(path_, std::ios::binary);
  std::vector<BYTE> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad()) {
    Reject(0, "it cannot be read");
    return std::nullopt;
  }
  auto parsed = RegFile::Read(bytes);
  if (auto* error = std::get_if<RegFileError>(&parsed)) {
    Reject(error->line, error->reason);
    return std::nullopt;
  }
  return std::move(std::get<std::vector<RegFileSection>>(parsed));
}

void HiveFile::Reject(std::size_t line, const std::string& reason) {
  std::error_code ec;
  std::filesystem::path aside = path_;
  aside += u".bad";
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path_;
    aside += ".bad-" + std::to_string(n);
  }
  std::filesystem::rename(path_, aside, ec);
  std::u16string message = u"registry: the hive file " + path_.u16string() + u" is not a hive (line " +
                           ClassicToWide(std::to_string(line)) + u": " + ClassicToWide(reason) + u"); ";
  if (ec) {
    saving_ = false;
    message += u"it cannot be set aside, so it is left as it is and changes to the registry are not saved\n";
  } else {
    rejected_ = aside;
    wantsSave_ = true;
    message += u"it was kept as " + aside.u16string() + u" and the registry goes on without it\n";
  }
  report_(message);
}

void HiveFile::Save(std::span<const std::span<const BYTE>> pieces) {
  if (!saving_) return;
  // Raised before the file is replaced: a writer that dies between the two costs the others a
  // needless reload, never a missed one.
  generation_ = StoredGeneration() + 1;
  BYTE stored[8];
  PutLittleEndian(stored, generation_);
  if (lockFd_ >= 0 && ::pwrite(lockFd_, stored, sizeof stored, 0) != static_cast<ssize_t>(sizeof stored))
    generation_ = StoredGeneration();
  if (ReplaceHostFile(path_, [pieces](int fd) { return WriteAll(fd, pieces); })) {
    unsynced_ = true;
    wantsSave_ = false;
    // Until this succeeds the log's records are replayed on top of a hive that already holds
    // them, which changes nothing.
    if (logFd_ >= 0 && ::ftruncate(logFd_, 0) == 0) logOffset_ = 0;
    return;
  }
  if (saveFailureReported_) return;
  saveFailureReported_ = true;
  report_(u"registry: the hive file " + path_.u16string() + u" cannot be written; changes are kept in memory only\n");
}

void HiveFile::Flush() {
  if (!unsynced_) return;
  unsynced_ = false;
  SyncToDisk(path_);
}

}  // namespace platform
