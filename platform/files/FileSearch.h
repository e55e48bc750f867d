// A search started by FindFirstFileW: the matching names of one folder, taken when it starts.
#pragma once

#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/kernel/KernelObject.h"
#include "win/files.h"

namespace platform {

class FileSearch : public KernelObject {
 public:
  // Matches `pattern` against the names of `folder` ("." and ".." included below a root), in
  // upper-case name order.
  FileSearch(Kernel& kernel, const std::filesystem::path& folder, bool isRoot, std::u16string_view pattern);

  // The next match; false when none is left.
  bool Next(WIN32_FIND_DATAW& data);

 private:
  std::mutex mutex_;
  std::vector<WIN32_FIND_DATAW> found_;
  size_t next_ = 0;
};

}  // namespace platform
