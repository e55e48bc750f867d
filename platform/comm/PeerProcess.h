// A peer that runs as a separate OS process beside a test (the modem on a pty's master): started
// with descriptors handed to it as 3, 4, ..., told things on its standard input, read from its
// standard output line by line, and killed by its pid when the test lets it go or when its
// deadline passes, so that a peer that hangs cannot hang the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class PeerProcess {
 public:
  // Takes ownership of `handOver` (closed here once the child has them). Throws when the
  // program cannot be started.
  PeerProcess(const std::vector<std::string>& argv, std::vector<int> handOver, std::chrono::seconds deadline);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // One line to the peer's standard input.
  void Tell(const std::string& line);
  // The next line the peer printed (without its line end), or none within `within` (or at its end).
  std::optional<std::string> NextLine(std::chrono::milliseconds within);
  // Reads lines until one starts with `prefix`; the lines passed over are kept in Skipped().
  std::optional<std::string> WaitForLine(const std::string& prefix, std::chrono::milliseconds within);
  const std::vector<std::string>& Skipped() const { return skipped_; }
  // Kills it now (SIGKILL) and reaps it; returns how it ended: its exit code, or -signal.
  int Kill();
  // Waits for it to end by itself.
  int Wait();
  bool DeadlinePassed() const;

 private:
  int Reap(bool kill);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
  std::vector<std::string> skipped_;
  mutable std::mutex mutex_;  // guards the fields below, shared with the watchdog
  std::condition_variable ended_;
  bool reaped_ = false;
  bool deadlinePassed_ = false;
  int status_ = 0;
  std::thread watchdog_;
};

}  // namespace platform
