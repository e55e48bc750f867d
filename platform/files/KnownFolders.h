// The folders Windows keeps for every machine and user: the Windows folder, Program Files, the
// user's and the common application data, the Startup folder and the temporary folder.
//
// Their paths follow the Windows version the machine reports (the profile folders of XP or of
// Vista). A folder is made on the drive the first time a program asks for it, as it would exist
// on any Windows machine, unless a test has the machine report it missing.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

class KnownFolders : public Machine::Component {
 public:
  explicit KnownFolders(Machine& machine) : machine_(machine) {}
  static KnownFolders& Current() { return Machine::Current().Get<KnownFolders>(); }

  // The path of a CSIDL folder (flags masked off), made when missing; empty when the folder is
  // unknown or reported missing. `known` tells the two apart.
  std::optional<std::u16string> Folder(int csidl, bool& known);
  std::u16string WindowsFolder();
  // The Windows folder's System32.
  std::u16string SystemFolder();
  // With its trailing backslash.
  std::u16string TempFolder();

  // Test controls.
  void SetMissing(int csidl, bool missing);

 private:
  std::u16string Ensure(std::u16string path);
  std::u16string ProfileFolder();

  Machine& machine_;
  std::mutex mutex_;
  std::set<int> missing_;
};

}  // namespace platform
