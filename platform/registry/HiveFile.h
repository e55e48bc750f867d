// The file that keeps the hive between runs. It is replaced whole: written to a temporary file
// beside it, flushed to disk, then renamed over it, so a crash leaves the old or the new hive,
// never half of one. A file that does not parse is renamed aside and reported, never
// overwritten.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/RegFile.h"

namespace platform {

class HiveFile {
 public:
  using Reporter = std::function<void(const std::u16string&)>;

  HiveFile(std::filesystem::path path, Reporter report);

  const std::filesystem::path& Path() const { return path_; }

  // The file's sections; none when there is no file. A file that cannot be read or does not
  // parse (Reject tells why) is renamed aside; when even that fails, saving stays off so the
  // file is kept as it is.
  std::vector<RegFileSection> Load();
  // Sets a file that loaded but does not describe a hive aside, as Load does for one that does
  // not parse.
  void Reject(std::size_t line, const std::string& reason);
  void Save(const std::vector<RegFileSection>& sections);

  // Where a rejected file was put.
  const std::optional<std::filesystem::path>& RejectedPath() const { return rejected_; }

 private:
  std::filesystem::path path_;
  Reporter report_;
  std::optional<std::filesystem::path> rejected_;
  bool saving_ = true;
  bool saveFailureReported_ = false;
};

}  // namespace platform
