// Windows paths from outside (page scripts, command lines, registry values) mapped onto the
// machine's drive folders. Whatever the text holds, a path that resolves must land inside the
// folder of its drive, one host name for each of its names, and its text must parse back to
// itself.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/files/FileSystem.h"
#include "platform/files/WindowsPath.h"
#include "win/errors.h"

namespace {

// Two drives with a few folders, and a current directory below the root.
platform::FileSystem& Drives() {
  static platform::FileSystem* const files = [] {
    auto* made = &fuzz::FuzzMachine()->Get<platform::FileSystem>();
    made->AddDrive(u'D');
    made->MakeFolders(u"C:\\Windows\\System32");
    made->MakeFolders(u"C:\\Program Files\\Tellvarn");
    made->MakeFolders(u"D:\\Data");
    made->SetCurrentDirectory(u"C:\\Program Files\\Tellvarn");
    return made;
  }();
  return *files;
}

void CheckInsideDrive(const platform::ResolvedPath& resolved, platform::FileSystem& files) {
  const auto drive = files.DriveFolder(resolved.path.drive).lexically_normal();
  const auto relative = resolved.host.lexically_normal().lexically_relative(drive);
  std::size_t names = 0;
  if (relative != ".") {  // "." is the drive's root
    for (const auto& part : relative) {
      fuzz::Check(!part.empty() && part != "." && part != "..", "a mapped path leaves its drive folder");
      ++names;
    }
  }
  fuzz::Check(resolved.host.lexically_normal().string().rfind(drive.string(), 0) == 0,
              "a mapped path is not below its drive folder");
  fuzz::Check(names == resolved.path.names.size(), "a mapped path has other names than its Windows path");
}

void CheckParsesBack(const platform::WindowsPath& path) {
  platform::WindowsPath again;
  fuzz::Check(platform::WindowsPath::Parse(path.Text(), path, again) == ERROR_SUCCESS, "a parsed path's text does not parse");
  fuzz::Check(again.drive == path.drive && again.names == path.names, "a parsed path's text parses to another path");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  fuzz::FuzzInput input(data, size);
  const bool wildcards = input.Flag();
  const std::u16string text = input.RestText16();
  auto& files = Drives();

  platform::WindowsPath parsed;
  if (platform::WindowsPath::Parse(text, files.CurrentDirectory(), parsed, wildcards) == ERROR_SUCCESS && !wildcards)
    CheckParsesBack(parsed);

  platform::ResolvedPath resolved;
  if (files.Resolve(text, resolved, wildcards) == ERROR_SUCCESS) CheckInsideDrive(resolved, files);
  return 0;
}
