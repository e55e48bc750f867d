/*
 * Starts a child process with pipes on its standard input and output, and makes sure it is
 * collected exactly once. Every ending goes through Reap, which stores the status and wakes the
 * watchdog thread. The watchdog kills the child if the deadline comes first, but leaves the
 * reaping to Reap. Output is gathered in buffered_ and cut into lines by NextLine, on which
 * WaitForLine builds.
 */
#include "platform/comm/PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace platform {

PeerProcess::PeerProcess(const std::vector<std::string>& argv, std::vector<int> handOver,
                         std::chrono::seconds deadline) {
  int in[2], out[2];
  // Close-on-exec keeps our pipe ends out of the child. If it inherited in[1], it would never see
  // the end of its own input.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // Each handed-over descriptor becomes 3, 4, ...; dup2 clears close-on-exec on the copy.
  for (std::size_t i = 0; i < handOver.size(); ++i)
    posix_spawn_file_actions_adddup2(&actions, handOver[i], static_cast<int>(3 + i));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int spawned = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // Closed whether or not the spawn worked. A pty master left open here would hide the peer's
  // hang-up from the slave side.
  for (int fd : handOver) ::close(fd);
  input_ = in[1];
  output_ = out[0];
  if (spawned != 0) {
    ::close(input_);
    ::close(output_);
    throw std::runtime_error("cannot start " + argv.front());
  }
  watchdog_ = std::thread([this, deadline] {
    std::unique_lock<std::mutex> lock(mutex_);
    // False only when the deadline passes with reaped_ still unset; a Reap before that ends the
    // thread early.
    if (!ended_.wait_for(lock, deadline, [this] { return reaped_; })) {
      deadlinePassed_ = true;
      ::kill(pid_, SIGKILL);
    }
  });
}

PeerProcess::~PeerProcess() {
  // Must come before the join, since it is what releases the watchdog; otherwise the join could
  // last until the deadline.
  Reap(true);
  if (watchdog_.joinable()) watchdog_.join();
  if (input_ >= 0) ::close(input_);
  if (output_ >= 0) ::close(output_);
}

void PeerProcess::Tell(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(input_, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

std::optional<std::string> PeerProcess::NextLine(std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  for (;;) {
    // Looks in the buffer before reading, since one read may bring several lines. After "A\nB\nC"
    // two calls return A and B, while C stays until its line end arrives.
    if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd entry{output_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char chunk[512];
    const ssize_t got = ::read(output_, chunk, sizeof chunk);
    if (got <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> PeerProcess::WaitForLine(const std::string& prefix, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // All lines share one time limit. When it is used up, the 0 still lets lines already buffered
    // be examined.
    std::optional<std::string> line = NextLine(std::max(left, std::chrono::milliseconds(0)));
    if (!line) return std::nullopt;
    if (line->compare(0, prefix.size(), prefix) == 0) return line;
    skipped_.push_back(*line);
  }
}

int PeerProcess::Reap(bool kill) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reaped_) return status_;
  }
  if (kill) ::kill(pid_, SIGKILL);
  int status = 0;
  // Waits without the mutex, so that the watchdog can take it and kill a hanging child while Wait
  // is blocked here.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> lock(mutex_);
  reaped_ = true;
  // An exit code of 3 gives 3, and a death by SIGKILL gives -9.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  ended_.notify_all();
  return status_;
}

int PeerProcess::Kill() { return Reap(true); }

int PeerProcess::Wait() { return Reap(false); }

bool PeerProcess::DeadlinePassed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return deadlinePassed_;
}

}  // namespace platform
