// A file's bytes as they are on disk, for tests that look at what the registry wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "win/types.h"

namespace platform::registry_tests {

inline std::vector<BYTE> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace platform::registry_tests
