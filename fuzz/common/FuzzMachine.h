// One machine for a whole fuzzing run, current from first use. Its folder goes into memory
// where the host offers a memory file system (unless TMPDIR says otherwise): targets rewrite
// its files thousands of times a second.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/machine/TestMachine.h"

namespace fuzz {

inline platform::TestMachine& FuzzMachine() {
  static const bool placed = [] {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) setenv("TMPDIR", "/dev/shm", 0);
    return true;
  }();
  static platform::TestMachine machine;
  (void)placed;
  return machine;
}

}  // namespace fuzz
