/*
 * Starts a Python script as a child process joined by two pipes, learns from its output where it
 * listens, and ends it with the object. The constructor makes a temporary folder, puts its name
 * into the arguments, spawns the child and waits for its announced lines. The write end of the
 * child's input stays open for the object's life, and closing it is the signal to stop. If the
 * announcement fails, the constructor cleans up itself, because no destructor runs for an object
 * whose constructor throws.
 */
#include "platform/net/tests/PeerServer.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace nettest {

namespace {

constexpr int kStartMilliseconds = 15000;

// The lines the peer prints up to its port, read within the start deadline.
std::vector<std::string> ReadAnnouncement(int fd, bool wantCa) {
  std::vector<std::string> lines;
  std::string pending;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
  // Asking rfind to look at position 0 only makes it a prefix test. Without a wanted CA that half
  // counts as met from the start.
  auto complete = [&] {
    bool port = false, ca = !wantCa;
    for (const auto& line : lines) {
      port = port || line.rfind("PORT ", 0) == 0;
      ca = ca || line.rfind("CA ", 0) == 0;
    }
    return port && ca;
  };
  while (!complete()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("the peer did not start");
    pollfd waiting{fd, POLLIN, 0};
    // A timeout or an interrupted wait goes round again, where the deadline, shared by all reads,
    // decides.
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got <= 0) throw std::runtime_error("the peer ended before it listened");
    pending.append(buffer, static_cast<size_t>(got));
    // A read can end inside a line, so "POR" stays in pending until "T 8080" and its newline
    // arrive.
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      lines.push_back(pending.substr(0, end));
  }
  return lines;
}

std::string WholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream all;
  all << file.rdbuf();
  return all.str();
}

}  // namespace

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // As plain char, a byte from 0x80 up could be negative and index before the digits.
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

PeerServer::PeerServer(std::vector<std::string> arguments) {
  std::string pattern = (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                        "/sonavel-peer-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  folder_ = pattern;
  bool wantCa = false;
  for (auto& argument : arguments) {
    wantCa = wantCa || argument == "--tls";
    // The 8 is the length of "{folder}"; one occurrence per argument is replaced.
    if (const size_t at = argument.find("{folder}"); at != std::string::npos) argument.replace(at, 8, folder_);
  }
  std::vector<std::string> command{"/usr/bin/python3", PEERS_SCRIPT};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& part : command) argv.push_back(part.data());
  argv.push_back(nullptr);

  int toPeer[2], fromPeer[2];
  if (pipe(toPeer) != 0) throw std::runtime_error("pipe");
  if (pipe(fromPeer) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
  // A child holding the write end of its own input would not see that input close, and so would
  // miss the signal to stop.
  posix_spawn_file_actions_addclose(&actions, toPeer[1]);
  posix_spawn_file_actions_addclose(&actions, fromPeer[0]);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toPeer[0]);
  // With this copy open, a peer that died would not show up as end of file in ReadAnnouncement.
  close(fromPeer[1]);
  input_ = toPeer[1];
  if (spawned != 0) {
    close(fromPeer[0]);
    close(input_);
    throw std::runtime_error("python3 did not start");
  }
  try {
    for (const auto& line : ReadAnnouncement(fromPeer[0], wantCa)) {
      if (line.rfind("PORT ", 0) == 0) port_ = std::atoi(line.c_str() + 5);
      if (line.rfind("CA ", 0) == 0) caPem_ = WholeFile(line.substr(3));
    }
  } catch (...) {
    close(fromPeer[0]);
    close(input_);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    std::filesystem::remove_all(folder_);
    throw;
  }
  close(fromPeer[0]);
}

PeerServer::~PeerServer() {
  close(input_);
  int status = 0;
  // The peer ends on its own once its input closes; a stuck one is ended.
  bool ended = false;
  // 200 waits of 10 ms allow about two seconds before the kill.
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = waitpid(pid_, &status, WNOHANG) == pid_;
    if (!ended) usleep(10000);
  }
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  // The folder goes last, once the peer has been waited for and can no longer write there.
  std::filesystem::remove_all(folder_);
}

std::string PeerServer::ReadFile(const std::string& name) const { return WholeFile(folder_ + "/" + name); }

}  // namespace nettest
