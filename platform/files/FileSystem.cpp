/*
 * Turns Windows paths into host paths, with one host folder for each drive letter, and holds the
 * file settings shared by the whole machine. Resolve is the centre: it parses the text against the
 * current directory and walks the names one by one through FindEntry, and the methods that take a
 * path build on it. One mutex guards the drives, the current directory, the pending renames, the
 * temp number and the faults. It is not recursive and Resolve takes it briefly, so callers must
 * resolve first and lock afterwards.
 */
#include "platform/files/FileSystem.h"

#include <system_error>

#include "platform/files/HostName.h"
#include "platform/text/NoCase.h"
#include "win/errors.h"

namespace platform {
namespace {

// The stored spelling of name inside folder, preferring an exact match; empty when absent.
std::optional<std::string> FindEntry(const std::filesystem::path& folder, std::u16string_view name) {
  const std::optional<std::string> exact = HostNameFromWindows(name);
  if (!exact) return std::nullopt;
  std::error_code ec;
  // symlink_status does not follow links, so a link with a missing target still counts as an
  // existing name.
  if (std::filesystem::symlink_status(folder / *exact, ec).type() != std::filesystem::file_type::not_found && !ec)
    return exact;
  // No exact match, so the folder is scanned without regard to case. If several stored names
  // differ only in case, the first one the iterator gives wins, and that order is unspecified.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string stored = it->path().filename().string();
    const std::optional<std::u16string> wide = WindowsNameFromHost(stored);
    if (wide && EqualNoCase(*wide, name)) return stored;
  }
  return std::nullopt;
}

}  // namespace

FileSystem::FileSystem(Machine& machine) : driveRoot_(machine.Folder() / "drive") {
  AddDrive(u'C');
}

std::filesystem::path FileSystem::DriveFolder(char16_t letter) const {
  // For u'd' the upper-case unit is 'D', 3 past 'A', which gives 'd' and so the folder "drive/d".
  const char lower = static_cast<char>(UpcaseUnit(letter) - u'A' + 'a');
  return driveRoot_ / std::string(1, lower);
}

void FileSystem::AddDrive(char16_t letter) {
  letter = UpcaseUnit(letter);
  if (letter < u'A' || letter > u'Z') return;
  std::error_code ec;
  std::filesystem::create_directories(DriveFolder(letter), ec);
  std::lock_guard<std::mutex> lock(mutex_);
  // Adding a drive that is already there keeps the space figures it has.
  drives_.try_emplace(letter);
}

std::optional<DriveSpace> FileSystem::Space(char16_t letter) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = drives_.find(UpcaseUnit(letter));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

void FileSystem::SetSpace(char16_t letter, DriveSpace space) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = drives_.find(UpcaseUnit(letter)); it != drives_.end()) it->second = space;
}

bool FileSystem::HasDrive(char16_t letter) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return drives_.count(UpcaseUnit(letter)) != 0;
}

WindowsPath FileSystem::CurrentDirectory() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

bool FileSystem::SetCurrentDirectory(std::u16string_view path) {
  ResolvedPath resolved;
  // Resolve reads current_ through CurrentDirectory, which locks mutex_, so it has to finish
  // before the lock below is taken.
  if (Resolve(path, resolved) != ERROR_SUCCESS || !resolved.isDirectory) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = resolved.path;
  return true;
}

// Only the last name may be missing. With a stored folder "docs", C:\DOCS\New.txt gives the names
// "docs" and "New.txt", a host path ending in c/docs/New.txt, and exists false if there is no such
// file. out is written only on success.
DWORD FileSystem::Resolve(std::u16string_view text, ResolvedPath& out, bool wildcards) const {
  WindowsPath path;
  if (DWORD error = WindowsPath::Parse(text, CurrentDirectory(), path, wildcards); error != ERROR_SUCCESS) return error;
  if (!HasDrive(path.drive)) return ERROR_PATH_NOT_FOUND;

  ResolvedPath result;
  if (!path.names.empty()) result.requestedName = path.names.back();
  result.path.drive = path.drive;
  result.host = DriveFolder(path.drive);
  // The walk starts at the drive's root, so a path without names comes out as an existing folder.
  result.exists = true;
  result.isDirectory = true;
  for (size_t i = 0; i < path.names.size(); ++i) {
    const std::u16string& name = path.names[i];
    const bool last = i + 1 == path.names.size();
    std::optional<std::string> stored;
    if (result.exists) stored = FindEntry(result.host, name);
    if (!stored) {
      if (!last) return ERROR_PATH_NOT_FOUND;
      result.exists = false;
      result.isDirectory = false;
      stored = HostNameFromWindows(name);
      if (!stored) return ERROR_INVALID_NAME;
      result.path.names.push_back(name);
    } else {
      result.path.names.push_back(*WindowsNameFromHost(*stored));
    }
    result.host /= *stored;
    if (result.exists) {
      std::error_code ec;
      result.isDirectory = std::filesystem::is_directory(result.host, ec);
      // A file in the middle of a path cannot be walked through, so it is reported like a missing
      // folder.
      if (!last && !result.isDirectory) return ERROR_PATH_NOT_FOUND;
    }
  }
  out = std::move(result);
  return ERROR_SUCCESS;
}

DWORD FileSystem::ResolveExisting(std::u16string_view text, ResolvedPath& out) const {
  if (DWORD error = Resolve(text, out); error != ERROR_SUCCESS) return error;
  return out.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

bool FileSystem::MakeFolders(std::u16string_view text) const {
  WindowsPath path;
  return WindowsPath::Parse(text, CurrentDirectory(), path) == ERROR_SUCCESS && CreateFolders(path) == ERROR_SUCCESS;
}

// Grows the path by one name at a time because Resolve accepts only a missing last name: for A\B\C
// with A present, B is made first and C then resolves inside it. Folders made before a failure
// stay.
DWORD FileSystem::CreateFolders(const WindowsPath& path) const {
  WindowsPath prefix;
  prefix.drive = path.drive;
  for (const auto& name : path.names) {
    prefix.names.push_back(name);
    ResolvedPath step;
    if (DWORD error = Resolve(prefix.Text(), step); error != ERROR_SUCCESS) return error;
    std::error_code ec;
    if (!step.exists && !std::filesystem::create_directory(step.host, ec)) return ERROR_CANNOT_MAKE;
    if (step.exists && !step.isDirectory) return ERROR_PATH_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

std::filesystem::path FileSystem::HostPath(std::u16string_view windowsPath) const {
  ResolvedPath resolved;
  // An empty path means failure; a missing last name still gives the path it would have.
  if (Resolve(windowsPath, resolved) != ERROR_SUCCESS) return {};
  return resolved.host;
}

void FileSystem::AddPendingRename(PendingRename rename) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(rename));
}

std::vector<PendingRename> FileSystem::PendingRenames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_;
}

UINT FileSystem::NextTempNumber() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stays within 1 to 0xFFFF: 0 gives 1, and 0xFFFF % 0xFFFF is 0, which gives 1 again.
  tempNumber_ = tempNumber_ % 0xFFFF + 1;
  return tempNumber_;
}

void FileSystem::FailWritesAfter(ULONGLONG bytes, DWORD error) {
  std::lock_guard<std::mutex> lock(mutex_);
  writeFault_ = WriteFault{bytes, error};
}

DWORD FileSystem::TakeWrite(std::size_t length, std::size_t& taken) {
  std::lock_guard<std::mutex> lock(mutex_);
  taken = length;
  if (!writeFault_) return ERROR_SUCCESS;
  // With 10 bytes left, a write of 6 passes and leaves 4; the next write of 6 gets taken = 4 and
  // the error. An exact fit still succeeds and leaves the fault waiting with 0 bytes.
  if (length <= writeFault_->bytesLeft) {
    writeFault_->bytesLeft -= length;
    return ERROR_SUCCESS;
  }
  taken = static_cast<std::size_t>(writeFault_->bytesLeft);
  const DWORD error = writeFault_->error;
  writeFault_.reset();
  return error;
}

bool FileSystem::SetFileFault(std::u16string_view path, FileFault fault) {
  ResolvedPath file;
  if (ResolveExisting(path, file) != ERROR_SUCCESS || file.isDirectory) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // The key is the resolved host path, so FaultOf finds the fault only under that same path. A
  // second call for the file replaces the first fault.
  fileFaults_[file.host] = fault;
  return true;
}

std::optional<FileSystem::FileFault> FileSystem::FaultOf(const std::filesystem::path& host) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = fileFaults_.find(host);
  if (it == fileFaults_.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
