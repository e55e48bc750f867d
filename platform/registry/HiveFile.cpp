#include "platform/registry/HiveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "win/text.h"

namespace platform {

namespace {

bool WriteWhole(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bool ok = done == bytes.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

HiveFile::HiveFile(std::filesystem::path path, Reporter report) : path_(std::move(path)), report_(std::move(report)) {}

std::vector<RegFileSection> HiveFile::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return {};
  std::ifstream in(path_, std::ios::binary);
  std::vector<BYTE> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad()) {
    Reject(0, "it cannot be read");
    return {};
  }
  auto parsed = RegFile::Read(bytes);
  if (auto* error = std::get_if<RegFileError>(&parsed)) {
    Reject(error->line, error->reason);
    return {};
  }
  return std::move(std::get<std::vector<RegFileSection>>(parsed));
}

void HiveFile::Reject(std::size_t line, const std::string& reason) {
  std::error_code ec;
  std::filesystem::path aside = path_;
  aside += u".bad";
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path_;
    aside += ".bad-" + std::to_string(n);
  }
  std::filesystem::rename(path_, aside, ec);
  std::u16string message = u"registry: the hive file " + path_.u16string() + u" is not a hive (line " +
                           ClassicToWide(std::to_string(line)) + u": " + ClassicToWide(reason) + u"); ";
  if (ec) {
    saving_ = false;
    message += u"it cannot be set aside, so it is left as it is and changes to the registry are not saved\n";
  } else {
    rejected_ = aside;
    message += u"it was kept as " + aside.u16string() + u" and the machine starts with an empty registry\n";
  }
  report_(message);
}

void HiveFile::Save(const std::vector<RegFileSection>& sections) {
  if (!saving_) return;
  std::filesystem::path temporary = path_;
  temporary += u".tmp";
  std::error_code ec;
  if (WriteWhole(temporary, RegFile::Write(sections))) {
    std::filesystem::rename(temporary, path_, ec);
    if (!ec) return;
  }
  std::filesystem::remove(temporary, ec);
  if (saveFailureReported_) return;
  saveFailureReported_ = true;
  report_(u"registry: the hive file " + path_.u16string() + u" cannot be written; changes are kept in memory only\n");
}

}  // namespace platform
