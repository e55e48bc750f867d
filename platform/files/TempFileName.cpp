// GetTempFileNameW: "<folder>\<prefix><number>.TMP" with up to three letters of prefix and the
// number in hexadecimal, made unique on the drive when the caller leaves the number to it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/CallerText.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "win/files.h"

namespace {

// Takes the hexadecimal digits from the low end and puts each one in front: 0x1A3 yields 3, A, 1
// and so "1A3". The loop tests at its end so that 0 still gives "0".
std::u16string TempName(std::u16string_view folder, std::u16string_view prefix, UINT number) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string hex;
  do {
    hex.insert(hex.begin(), kDigits[number & 0xF]);
    number >>= 4;
  } while (number != 0);
  std::u16string name(folder);
  if (name.empty() || !platform::IsPathSeparator(name.back())) name += u'\\';
  return name + std::u16string(prefix.substr(0, 3)) + hex + u".TMP";
}

}  // namespace

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  using platform::FailWith;
  if (lpPathName == nullptr || lpTempFileName == nullptr) return FailWith(ERROR_INVALID_PARAMETER, UINT{0});
  const std::u16string_view folder(lpPathName);
  const std::u16string_view prefix = platform::ViewOf(lpPrefixString);
  auto handBack = [&](const std::u16string& name, UINT result) {
    // The name must be shorter than MAX_PATH to leave room for the terminator.
    if (name.size() >= MAX_PATH) return FailWith(ERROR_BUFFER_OVERFLOW, UINT{0});
    platform::CopyTruncated(name, lpTempFileName, MAX_PATH);
    return result;
  };
  // A number given by the caller is only formatted: no lookup is made and no file is created. The
  // name carries the low 16 bits while the whole number is returned, so 0x12345 gives "2345" in
  // the name.
  if (uUnique != 0) return handBack(TempName(folder, prefix, uUnique & 0xFFFF), uUnique);

  platform::FileSystem& fs = platform::FileSystem::Current();
  platform::ResolvedPath where;
  if (fs.Resolve(folder, where) != ERROR_SUCCESS || !where.isDirectory) return FailWith(ERROR_DIRECTORY, UINT{0});
  for (UINT attempt = 0; attempt < 0xFFFF; ++attempt) {
    const UINT number = fs.NextTempNumber();
    const std::u16string name = TempName(folder, prefix, number);
    // Checked before the file is created, so a name too long to hand back leaves no file behind.
    if (name.size() >= MAX_PATH) return FailWith(ERROR_BUFFER_OVERFLOW, UINT{0});
    platform::ResolvedPath candidate;
    if (DWORD error = fs.Resolve(name, candidate); error != ERROR_SUCCESS) return FailWith(error, UINT{0});
    if (candidate.exists) continue;
    // O_EXCL makes the creation itself the test for uniqueness. If someone takes the name after
    // Resolve, the open fails with EEXIST and the next number is tried. The empty file stays,
    // which reserves the name for the caller.
    const int fd = ::open(candidate.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return FailWith(platform::WindowsErrorFromErrno(errno), UINT{0});
    }
    ::close(fd);
    return handBack(name, number);
  }
  return FailWith(ERROR_FILE_EXISTS, UINT{0});
}
