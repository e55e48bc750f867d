/*
 * Stores resources as .res data in files on the machine's drives and reads version information
 * back from them. Both writers build the bytes with ResFile::Write and hand them to
 * WriteDriveFile. The two version functions share ReadVersionData, which loads, parses and checks
 * the file anew on each call; the Windows-style functions turn its error code into the last error.
 */
#include "platform/resources/VersionFile.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/resources/ResFile.h"
#include "platform/resources/ResourceModules.h"
#include "win/errors.h"
#include "win/resources.h"

namespace platform {
namespace {

// Larger than any program file here; a bigger file is not read into memory.
constexpr std::uintmax_t kMaxFileSize = 64u << 20;

// Returns an error code instead of setting the last error. `bytes` is meaningful only on
// ERROR_SUCCESS, as it is already resized when a read fails.
DWORD ReadDriveFile(std::u16string_view path, std::vector<BYTE>& bytes) {
  ResolvedPath resolved;
  if (DWORD error = Machine::Current().Get<FileSystem>().Resolve(path, resolved); error != ERROR_SUCCESS) return error;
  if (!resolved.exists) return ERROR_FILE_NOT_FOUND;
  if (resolved.isDirectory) return ERROR_ACCESS_DENIED;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(resolved.host, ec);
  if (ec) return ERROR_ACCESS_DENIED;
  // Checked before the resize, so an oversized file costs no memory. It is reported like a file
  // that holds no resources.
  if (size > kMaxFileSize) return ERROR_RESOURCE_DATA_NOT_FOUND;
  std::ifstream in(resolved.host, std::ios::binary);
  bytes.resize(static_cast<size_t>(size));
  // A failed open also ends up here, as does a file that has become shorter since its size was
  // taken.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return ERROR_READ_FAULT;
  return ERROR_SUCCESS;
}

DWORD WriteDriveFile(std::u16string_view path, const std::vector<BYTE>& bytes) {
  FileSystem& files = Machine::Current().Get<FileSystem>();
  WindowsPath parsed;
  if (DWORD error = WindowsPath::Parse(path, files.CurrentDirectory(), parsed); error != ERROR_SUCCESS) return error;
  // A drive root names no file that could be written.
  if (parsed.IsRoot()) return ERROR_ACCESS_DENIED;
  // The parent folders are created before the path is resolved to its place on the host. They stay
  // behind if a later step fails.
  if (DWORD error = files.CreateFolders(parsed.Parent()); error != ERROR_SUCCESS) return error;
  ResolvedPath resolved;
  if (DWORD error = files.Resolve(parsed.Text(), resolved); error != ERROR_SUCCESS) return error;
  if (resolved.isDirectory) return ERROR_ACCESS_DENIED;
  // An existing file is emptied first, so no tail of longer old contents remains.
  std::ofstream out(resolved.host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.good() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// The version resource of a file: the RT_VERSION entry of its .res data.
DWORD ReadVersionData(LPCWSTR fileName, std::vector<BYTE>& version) {
  if (fileName == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes;
  if (DWORD error = ReadDriveFile(fileName, bytes); error != ERROR_SUCCESS) return error;
  // The parsed entries view `bytes`, which is local, so the version data has to be copied out
  // before returning.
  ResFile file = ResFile::Parse(bytes);
  if (!file.Ok()) return ERROR_RESOURCE_DATA_NOT_FOUND;
  const ResourceName versionType = *ResourceName::FromPointer(RT_VERSION);
  for (const ResEntry& entry : file.Entries()) {
    if (!entry.type.Matches(versionType)) continue;
    // The first RT_VERSION entry decides, whatever its language; if its tree does not parse, later
    // entries are not tried.
    if (!ParseVersionTree(entry.data)) return ERROR_INVALID_DATA;
    version.assign(entry.data.begin(), entry.data.end());
    return ERROR_SUCCESS;
  }
  return ERROR_RESOURCE_TYPE_NOT_FOUND;
}

}  // namespace

// A null module writes the executable's resources. A module with none registered still gives a
// valid file holding just the marking entry.
DWORD WriteProgramFile(std::u16string_view path, HMODULE module) {
  return WriteDriveFile(path, ResFile::Write(ResourceModules::Instance().Entries(module != nullptr ? module : MainModule())));
}

DWORD WriteVersionFile(std::u16string_view path, const VersionResource& version) {
  const std::vector<BYTE> data = BuildVersionResource(version);
  ResEntry entry;
  entry.type = *ResourceName::FromPointer(RT_VERSION);
  entry.name = ResourceName(WORD{VS_VERSION_INFO});
  entry.language = 0x0409;
  entry.memoryFlags = 0x0030;
  // The entry only views `data`, which must therefore live until ResFile::Write has copied it.
  entry.data = data;
  return WriteDriveFile(path, ResFile::Write({entry}));
}

}  // namespace platform

// Gives the size of the whole version block, the least length GetFileVersionInfoW accepts for the
// same file. `handle` is set to 0 even when the call fails.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle != nullptr) *handle = 0;
  std::vector<BYTE> version;
  if (DWORD error = platform::ReadVersionData(fileName, version); error != ERROR_SUCCESS) {
    SetLastError(error);
    return 0;
  }
  return static_cast<DWORD>(version.size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data) {
  std::vector<BYTE> version;
  // A null buffer is refused before the file is opened.
  if (DWORD error = data == nullptr ? ERROR_INVALID_PARAMETER : platform::ReadVersionData(fileName, version);
      error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  // A cut block would state a length beyond the buffer, and VerQueryValueW trusts that length.
  if (length < version.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The block is copied whole; bytes of a larger buffer beyond it are left as they were.
  std::copy(version.begin(), version.end(), static_cast<BYTE*>(data));
  return TRUE;
}
