/*
 * Reads whole files for the page script, checks names and paths, and finds the program's and the
 * temporary folder. ReadScriptFile goes through ReadFileBytes, which asks FileHandle for the size
 * before it allocates, and converts the bytes to wide text only after a full success. Failures
 * come back as results or empty strings.
 */
#include "registration/kit/ScriptFiles.h"

#include <string>
#include <vector>

#include "win/files.h"
#include "win/kernel.h"
#include "win/process.h"
#include "win/text.h"

namespace {

constexpr DWORD kMaxPathLength = 1024;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string FolderOf(std::u16string path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  // Keeps the last separator, so a file name can be appended directly: "C:\app\x.exe" gives
  // "C:\app\". A path without one gives an empty string.
  path.resize(slash == std::u16string::npos ? 0 : slash + 1);
  return path;
}

class FileHandle {
 public:
  explicit FileHandle(std::u16string_view path)
      : handle_(CreateFileW(std::u16string(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~FileHandle() {
    if (IsOpen()) CloseHandle(handle_);
  }
  // Two copies would close the same handle twice.
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  std::optional<unsigned long long> Size() const {
    LARGE_INTEGER size{};
    if (!IsOpen() || !GetFileSizeEx(handle_, &size) || size.QuadPart < 0) return std::nullopt;
    return static_cast<unsigned long long>(size.QuadPart);
  }

 private:
  HANDLE handle_;
};

}  // namespace

bool IsPlainFileName(std::u16string_view name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string_view::npos &&
         name.find(u"..") == std::u16string_view::npos;
}

bool HasParentPart(std::u16string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    // Only a whole part counts: "a/../b" matches and "a..b" does not, though IsPlainFileName
    // refuses both.
    if (path.substr(start, end - start) == u"..") return true;
    start = end + 1;
  }
  return false;
}

std::optional<unsigned long long> ScriptFileSize(std::u16string_view path) { return FileHandle(path).Size(); }

ScriptFileResult ReadFileBytes(std::u16string_view path, std::size_t max, std::string& bytes) {
  FileHandle file(path);
  const auto size = file.Size();
  if (!size) return ScriptFileResult::Missing;
  if (*size > max) return ScriptFileResult::TooLarge;
  bytes.assign(static_cast<std::size_t>(*size), '\0');
  DWORD read = 0;
  // An empty file skips the read and still counts as Read, with no bytes. The size goes to
  // ReadFile as a DWORD, so max has to fit one.
  if (!bytes.empty() && !ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
    return ScriptFileResult::Missing;
  // Cuts the zero filling when fewer bytes arrived than the size promised.
  bytes.resize(read);
  return ScriptFileResult::Read;
}

ScriptFileResult ReadScriptFile(std::u16string_view path, std::u16string& text) {
  std::string bytes;
  const ScriptFileResult result = ReadFileBytes(path, kMaxScriptFileBytes, bytes);
  if (result == ScriptFileResult::Read) text = platform::ClassicToWide(bytes);
  return result;
}

std::u16string ExecutableFolder() {
  std::vector<WCHAR> path(kMaxPathLength);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), kMaxPathLength);
  // A length equal to the buffer's means the path was cut off; that gives an empty folder, as does
  // a failure with length 0.
  return FolderOf(std::u16string(path.data(), length < kMaxPathLength ? length : 0));
}

std::u16string TemporaryFolder() {
  std::vector<WCHAR> path(kMaxPathLength);
  const DWORD length = GetTempPathW(kMaxPathLength, path.data());
  return std::u16string(path.data(), length < kMaxPathLength ? length : 0);
}
