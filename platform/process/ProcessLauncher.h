// Programs started on the machine: the program files tests bind to simulated programs, the record
// of every start, and what ExitProcess does.
//
// A start of a program file bound to a simulated program makes that program, which runs as the
// new process until its message loop ends; a file bound with an exit code runs and ends at once
// with it. A file bound to no program does not start (ERROR_BAD_EXE_FORMAT), whatever it holds:
// only what a test put on the machine runs there. Tests plant program files with
// WriteProgramFile or WriteVersionFile and bind them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/process/ProgramSearch.h"
#include "win/process.h"
#include "win/user.h"

namespace platform {

class SimulatedProgram;

// One start, as the program saw it.
struct ProcessStart {
  std::u16string module;       // the program file's Windows path
  std::u16string commandLine;  // exactly as the caller gave it (the application name without one)
  std::u16string currentDirectory;
  DWORD creationFlags = 0;
  bool inheritHandles = false;
  int showCommand = SW_SHOWDEFAULT;  // unless the start-up information gives one
  DWORD processId = 0;
  DWORD threadId = 0;
  bool simulated = false;  // a bound simulated program runs it
  // Ends the process with an exit code; the first call counts.
  std::function<void(DWORD exitCode)> end;
};

class ProcessLauncher : public Machine::Component {
 public:
  // Makes the simulated program of a start (SimulatedProgram(start.processId, start.end)) and
  // keeps it for as long as the test needs it.
  using Factory = std::function<SimulatedProgram&(const ProcessStart& start)>;
  using ExitHandler = std::function<void(UINT exitCode)>;

  static ProcessLauncher& Current() { return Machine::Current().Get<ProcessLauncher>(); }

  // CreateProcessW's work once the program file is found: fills in the start's ids and `info`'s
  // handles, or returns ERROR_BAD_EXE_FORMAT for a file bound to no program.
  DWORD Launch(const ProgramFile& file, ProcessStart start, PROCESS_INFORMATION& info);

  // ExitProcess: the handler a test set, else the host process ends.
  [[noreturn]] void Exit(UINT exitCode);

  // Test controls.
  // Starting the file at `path` (compared without regard to case) makes a simulated program.
  void Bind(std::u16string_view path, Factory factory);
  // Starting the file at `path` runs a program that ends at once with `exitCode`.
  void BindEnding(std::u16string_view path, DWORD exitCode = 0);
  // Writes a program file at `path` (WriteProgramFile) and binds it as BindEnding does; the
  // error of the write, or ERROR_SUCCESS.
  DWORD PlantProgram(std::u16string_view path, DWORD exitCode = 0);
  // Starting the file at `path` fails again (ERROR_BAD_EXE_FORMAT).
  void Unbind(std::u16string_view path);
  std::vector<ProcessStart> Starts() const;
  // Tests make it throw, so that the code after ExitProcess is never run.
  void SetExitHandler(ExitHandler handler);

 private:
  static std::u16string Key(std::u16string_view path);

  mutable std::mutex mutex_;
  struct Binding {
    Factory factory;  // null: the program ends at once with exitCode
    DWORD exitCode = 0;
  };
  std::map<std::u16string, Binding> bound_;
  std::vector<ProcessStart> starts_;
  ExitHandler exitHandler_;
};

}  // namespace platform
