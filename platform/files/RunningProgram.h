// The program running on the machine: its executable's Windows path, its command line and the
// paths of the modules it has loaded.
//
// A test, or a simulated program start, sets them. Until then the executable is
// "C:\Program Files\Sonavel\<host program name>.exe" and the command line its quoted path. A thread
// that runs another instance of a program (a simulated process of its own) has its own executable
// and command line.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

class RunningProgram : public Machine::Component {
 public:
  RunningProgram();
  static RunningProgram& Current() { return Machine::Current().Get<RunningProgram>(); }

  // A program start: the executable and the arguments after its quoted path.
  void Start(std::u16string executablePath, std::u16string_view arguments);
  void SetExecutablePath(std::u16string path);
  // A program start on the calling thread alone, until it ends or calls EndOnThisThread.
  void StartOnThisThread(std::u16string executablePath, std::u16string_view arguments);
  void EndOnThisThread();
  // The handle the loader gave the executable itself, which names the executable's path.
  void SetMainModule(HMODULE module);
  void SetModulePath(HMODULE module, std::u16string path);

  std::u16string ExecutablePath() const;
  // The calling thread's program's. Stays valid until the next program start.
  LPWSTR CommandLine();
  // Null names the executable; empty for a module nobody registered.
  std::optional<std::u16string> ModulePath(HMODULE module) const;

 private:
  // The command line of a start.
  static std::u16string Line(const std::u16string& executablePath, std::u16string_view arguments);

  const std::uint64_t serial_;  // tells this machine's thread starts from an earlier machine's
  mutable std::mutex mutex_;
  std::u16string executable_;
  std::u16string commandLine_;
  HMODULE mainModule_ = nullptr;
  std::map<HMODULE, std::u16string> modules_;
};

}  // namespace platform
