/*
 * Keeps one process's place in the hive and its change log, and compares it with counts that the
 * processes share to tell what is new. A caller takes a lock, asks Check, catches up through Load
 * or ReadChanges, and only then calls Append; when Append refuses a record, Save writes the hive
 * whole. generation_, logOffset_ and logFileSize_ hold how far this process has got. Without a
 * usable lock file the same steps run on the process's own counts.
 */
#include "platform/registry/HiveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "platform/base/HostFile.h"
#include "win/text.h"

namespace platform {

// No failure here is reported: lockFd_ goes back to -1 and shared_ stays null, which the other
// methods take as being alone. A new lock file reads as zeros, matching the initial generation_
// and seenLogEnd_.
HiveFile::HiveFile(std::filesystem::path path, Reporter report) : path_(std::move(path)), report_(std::move(report)) {
  static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free, "processes share the counts through memory");
  std::filesystem::path lockPath = path_;
  lockPath += ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd_ < 0) return;
  // Growing the file to hold both counts never loses what another process put there first.
  struct stat status {};
  if (::fstat(lockFd_, &status) != 0 ||
      (status.st_size < static_cast<off_t>(sizeof(Counts)) && ::ftruncate(lockFd_, sizeof(Counts)) != 0)) {
    ::close(lockFd_);
    lockFd_ = -1;
    return;
  }
  // The file must already be long enough, as touching a mapped page past its end raises SIGBUS.
  void* mapped = ::mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED, lockFd_, 0);
  if (mapped == MAP_FAILED) {
    ::close(lockFd_);
    lockFd_ = -1;
    return;
  }
  shared_ = static_cast<Counts*>(mapped);
}

HiveFile::~HiveFile() {
  Flush();
  if (shared_ != nullptr) ::munmap(shared_, sizeof(Counts));
  if (lockFd_ >= 0) ::close(lockFd_);
  if (logFd_ >= 0) ::close(logFd_);
}

HiveFile::Lock::~Lock() {
  if (file_ == nullptr) return;
  // Locks on one HiveFile must not overlap: they share a descriptor and writing_, so the first to
  // end would release both. A moved-from Lock has a null file_ and releases nothing.
  file_->writing_ = false;
  if (file_->lockFd_ >= 0) ::flock(file_->lockFd_, LOCK_UN);
}

HiveFile::Lock HiveFile::Take(int operation) {
  while (lockFd_ >= 0 && ::flock(lockFd_, operation) != 0 && errno == EINTR) {
  }
  return Lock(this);
}

HiveFile::Lock HiveFile::Exclusive() {
  Lock lock = Take(LOCK_EX);
  // Set only once the wait is over, because Check takes writing_ to mean that no other process can
  // touch the log.
  writing_ = true;
  return lock;
}

HiveFile::Lock HiveFile::Shared() { return Take(LOCK_SH); }

std::uint64_t HiveFile::StoredGeneration() const {
  // Alone, this returns generation_ itself, so the comparison in Check finds no new hive.
  return shared_ != nullptr ? std::atomic_ref<std::uint64_t>(shared_->generation).load() : generation_;
}

std::uint64_t HiveFile::AnnouncedLogEnd() const {
  return shared_ != nullptr ? std::atomic_ref<std::uint64_t>(shared_->logEnd).load() : seenLogEnd_;
}

void HiveFile::Announce(std::uint64_t logEnd) {
  if (shared_ != nullptr) {
    // With a 40-byte record going in at 100, the goal is already 140 and the end 100; this moves
    // the end to 140. End and goal being equal again tells the next writer that nothing was left
    // half done.
    std::atomic_ref<std::uint64_t>(shared_->logEnd).store(logEnd);
    std::atomic_ref<std::uint64_t>(shared_->logGoal).store(logEnd);
  }
  seenLogEnd_ = logEnd;
}

bool HiveFile::LogKnownUnchanged() const {
  // Alone, there is no goal to tell a writer that stopped part-way.
  return shared_ != nullptr && logFileSize_ == logOffset_ && AnnouncedLogEnd() == logOffset_ &&
         std::atomic_ref<std::uint64_t>(shared_->logGoal).load() == logOffset_;
}

bool HiveFile::OpenLog(bool make) {
  // A failed open leaves logFd_ at -1, so the next call tries again and finds a log that another
  // process has made since.
  if (logFd_ >= 0) return true;
  std::filesystem::path logPath = path_;
  logPath += ".log";
  logFd_ = ::open(logPath.c_str(), O_RDWR | O_CLOEXEC | (make ? O_CREAT : 0), 0644);
  return logFd_ >= 0;
}

std::uint64_t HiveFile::LogFileSize() {
  struct stat status {};
  if (!OpenLog(false) || ::fstat(logFd_, &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

HiveFile::News HiveFile::Check() {
  // The generation comes first, since logOffset_ means nothing against a log that belongs to a
  // newer hive.
  if (StoredGeneration() != generation_) return News::Hive;
  if (!writing_) return AnnouncedLogEnd() == seenLogEnd_ ? News::None : News::Changes;
  if (LogKnownUnchanged()) return News::None;
  logFileSize_ = LogFileSize();
  // A log shorter than what was read from it was emptied by a writer that died before it could
  // raise the generation.
  if (logFileSize_ < logOffset_) return News::Hive;
  // With logOffset_ at 200, a size of 260 means new bytes to read, while a size of 80 was already
  // answered above with a full reload.
  return logFileSize_ == logOffset_ ? News::None : News::Changes;
}

std::vector<HiveChange> HiveFile::ReadChanges() {
  const std::uint64_t announced = AnnouncedLogEnd();
  const std::uint64_t size = LogFileSize();
  logFileSize_ = size;
  // This takes the announced end, not logOffset_: a record read here may never have been
  // announced, and Check would then see a difference each time.
  seenLogEnd_ = announced;
  if (size <= logOffset_) return {};
  std::vector<BYTE> bytes(static_cast<std::size_t>(size - logOffset_));
  const std::size_t got = ReadAt(logFd_, bytes, logOffset_);
  auto records = HiveLog::Read(std::span<const BYTE>(bytes).first(got));
  // Moves over whole records only. From offset 100 in a 190-byte log, records ending 60 bytes in
  // give 160, and the 30 bytes left over stay for Append to cut off.
  logOffset_ += records.end;
  return std::move(records.changes);
}

bool HiveFile::Append(const HiveChangeRef& change) {
  if (!saving_) return true;
  // Once wantsSave_ is set, records are refused until a Save succeeds, so none lands behind a
  // doubtful tail or beside a hive that was set aside.
  if (wantsSave_ || !OpenLog(true)) return false;
  std::vector<BYTE>& record = record_;
  record.clear();
  HiveLog::Append(record, change);
  // What a writer that died part-way left past the last whole record goes first.
  if (logFileSize_ != logOffset_ && ::ftruncate(logFd_, static_cast<off_t>(logOffset_)) != 0) return false;
  logFileSize_ = logOffset_;
  if (shared_ != nullptr) std::atomic_ref<std::uint64_t>(shared_->logGoal).store(logOffset_ + record.size());
  if (!WriteAllAt(logFd_, record, logOffset_)) {
    // The goal stays ahead of the end unless the log is as it was.
    if (::ftruncate(logFd_, static_cast<off_t>(logOffset_)) != 0)
      wantsSave_ = true;
    else
      Announce(logOffset_);
    return false;
  }
  logOffset_ += record.size();
  logFileSize_ = logOffset_;
  Announce(logOffset_);
  return true;
}

std::optional<std::vector<RegFileSection>> HiveFile::Load() {
  generation_ = StoredGeneration();
  logOffset_ = 0;
  auto bytes = ReadHostFile(path_);
  // errno must still be what ReadHostFile left, so no other call may come between. A missing file
  // gives an empty list, which callers can tell from the nullopt of a rejected one.
  if (!bytes && errno == ENOENT) return std::vector<RegFileSection>{};
  if (!bytes) {
    Reject(0, "it cannot be read");
    return std::nullopt;
  }
  auto parsed = RegFile::Read(*bytes);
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
  // The names tried are ".bad", ".bad-2", ".bad-3" and so on, so an earlier rejected file is not
  // overwritten.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path_;
    aside += ".bad-" + std::to_string(n);
  }
  std::filesystem::rename(path_, aside, ec);
  std::u16string message = u"registry: the hive file " + path_.u16string() + u" is not a hive (line " +
                           ClassicToWide(std::to_string(line)) + u": " + ClassicToWide(reason) + u"); ";
  if (ec) {
    // Nothing turns saving_ on again: from here Append reports success without writing and Save
    // returns at once.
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
  // generation_ moves along with the shared count, so this process does not reload the hive it
  // wrote itself.
  if (shared_ != nullptr) std::atomic_ref<std::uint64_t>(shared_->generation).store(generation_);
  if (ReplaceHostFile(path_, [pieces](int fd) { return WriteAll(fd, pieces); })) {
    unsynced_ = true;
    wantsSave_ = false;
    // Until this succeeds the log's records are replayed on top of a hive that already holds
    // them, which changes nothing.
    if (logFd_ >= 0 && ::ftruncate(logFd_, 0) == 0) {
      logOffset_ = 0;
      logFileSize_ = 0;
      Announce(0);
    }
    return;
  }
  if (saveFailureReported_) return;
  // Stays set even after a later Save succeeds, so a failure is reported once in the object's
  // life.
  saveFailureReported_ = true;
  report_(u"registry: the hive file " + path_.u16string() + u" cannot be written; changes are kept in memory only\n");
}

void HiveFile::Flush() {
  if (!unsynced_) return;
  unsynced_ = false;
  SyncToDisk(path_);
}

}  // namespace platform
