// The file that keeps the hive, shared by every process that runs on the machine folder.
//
// Changes go to the change log beside it (see HiveLog), one appended record each; the hive is
// replaced whole only now and then (Save): written to a temporary file beside it, then renamed
// over it, so a crash leaves the old or the new hive, never half of one, and the log is emptied
// after. Writes are not synced one by one: a process that dies loses nothing it wrote, and only a
// crash of the host can lose the last changes until Flush syncs the file and its folder. A file
// that does not parse is renamed aside and reported, never overwritten.
//
// Processes take turns through a lock file beside the hive ("Registry.reg.lock"): a change is
// made under the exclusive lock, a read of the hive under the shared one. The hive itself cannot
// carry the lock, as every write replaces it with a new file. The lock file also holds, mapped
// into every process, the hive's generation (a count every writer raises before it replaces the
// hive), where the log's last announced record ends (every writer moves it after its record),
// and where the record being written will end (set before it is written). A process finds out
// with two reads of memory whether another has written since it last read: the generation moved
// (read it all again), or the log's end moved (read the new records). A writer, under the
// exclusive lock, looks at the log file itself only when the two ends differ (a writer stopped
// part-way) or the log is not as this process last saw it, so a record whose writer died before
// announcing it is read then rather than lost. The log is opened when there is one, and made by
// the first change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/HiveLog.h"
#include "platform/registry/RegFile.h"

namespace platform {

class HiveFile {
 public:
  using Reporter = std::function<void(const std::u16string&)>;

  HiveFile(std::filesystem::path path, Reporter report);
  ~HiveFile();
  HiveFile(const HiveFile&) = delete;
  HiveFile& operator=(const HiveFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Holds the lock file for its lifetime.
  class Lock {
   public:
    Lock(Lock&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();

   private:
    friend class HiveFile;
    explicit Lock(HiveFile* file) : file_(file) {}
    HiveFile* file_;
  };
  Lock Exclusive();
  Lock Shared();

  // What another process wrote since this one last read or wrote.
  enum class News {
    None,
    Changes,  // records in the log: ReadChanges
    Hive      // a new hive: Load, then ReadChanges
  };
  News Check();

  // The file's sections; none when there is no file. A file that cannot be read or does not
  // parse (Reject tells why) is renamed aside, and nothing is returned; when even that fails,
  // saving stays off so the file is kept as it is. The log is read again from its start. Call
  // with a lock held.
  std::optional<std::vector<RegFileSection>> Load();
  // The log's records this process has not read yet. Call with a lock held.
  std::vector<HiveChange> ReadChanges();
  // Appends one record, after dropping what a writer that died part-way left past the last
  // whole one. False when the log cannot take it: the hive is then to be saved whole. Call with
  // the exclusive lock held, after reading every change.
  bool Append(const HiveChangeRef& change);
  // How much the log holds that the hive does not.
  std::uint64_t LogSize() const { return logOffset_; }
  // Whether the hive must be written whole at the next change: the file found was set aside.
  bool WantsSave() const { return wantsSave_; }
  // Sets a file that loaded but does not describe a hive aside, as Load does for one that does
  // not parse.
  void Reject(std::size_t line, const std::string& reason);
  // Replaces the file with the stored form, given in pieces, and empties the log. Call with the
  // exclusive lock held, after reading every change.
  void Save(std::span<const std::span<const BYTE>> pieces);
  // Syncs what was saved, and the rename that put it in place, to the disk.
  void Flush();

  // Where a rejected file was put.
  const std::optional<std::filesystem::path>& RejectedPath() const { return rejected_; }

 private:
  // What the lock file holds, in the host's byte order.
  struct Counts {
    std::uint64_t generation;
    std::uint64_t logEnd;
    std::uint64_t logGoal;  // logEnd, or where the record a writer is writing will end
  };
  Lock Take(int operation);
  std::uint64_t StoredGeneration() const;
  std::uint64_t AnnouncedLogEnd() const;
  // Moves the announced end, and the goal with it.
  void Announce(std::uint64_t logEnd);
  // With the exclusive lock held: the log is as this process last saw it, and every writer
  // since finished, so its size needs no asking.
  bool LogKnownUnchanged() const;
  // Opens the log when it exists, or makes it; false when there is none to be had.
  bool OpenLog(bool make);
  std::uint64_t LogFileSize();

  std::filesystem::path path_;
  Reporter report_;
  int lockFd_ = -1;  // -1 when the folder cannot hold a lock file: this process is then alone
  Counts* shared_ = nullptr;  // the lock file's contents, mapped; null when this process is alone
  bool writing_ = false;      // the exclusive lock is held
  std::uint64_t generation_ = 0;
  int logFd_ = -1;
  std::uint64_t logOffset_ = 0;  // the end of the last record read or written
  std::uint64_t seenLogEnd_ = 0;  // the announced end when this process last read or wrote the log
  std::uint64_t logFileSize_ = 0;  // the log's size as this process last saw it
  bool wantsSave_ = false;
  std::vector<BYTE> record_;  // kept to spare an allocation per change
  bool unsynced_ = false;
  std::optional<std::filesystem::path> rejected_;
  bool saving_ = true;
  bool saveFailureReported_ = false;
};

}  // namespace platform
