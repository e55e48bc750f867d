// Files a target puts in place for each input, inside the run's machine folder: the folders are
// made once, and each input's file replaces the last one's, which costs far less than a fresh
// folder per input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <span>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/base/HostFile.h"

namespace fuzz {

// A folder of that name inside the run's machine folder, made when missing.
inline std::filesystem::path ScratchFolder(const char* name) {
  std::filesystem::path folder = FuzzMachine().Folder() / name;
  std::filesystem::create_directories(folder);
  return folder;
}

// The file at path, made or replaced, holding bytes.
inline void PutFile(const std::filesystem::path& path, std::span<const BYTE> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool written = fd >= 0 && platform::WriteAll(fd, bytes);
  if (fd >= 0) ::close(fd);
  Check(written, "a file of the machine folder cannot be written");
}

}  // namespace fuzz
