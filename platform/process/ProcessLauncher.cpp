/*
 * Turns a found program file into a running or already ended process. Bindings map a normalised
 * path to a factory or an exit code; a launch looks its file up there, registers the process, lets
 * the factory build the program, records the start and hands out two handles. One mutex guards the
 * bindings, the record and the exit handler, and it is released before a factory or exit handler
 * runs, so these may call back into the launcher.
 */
#include "platform/process/ProcessLauncher.h"

#include <cstdlib>

#include "platform/files/WindowsPath.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"
#include "platform/process/Process.h"
#include "platform/resources/VersionFile.h"
#include "platform/text/NoCase.h"
#include "platform/user/Processes.h"
#include "platform/user/SimulatedProgram.h"
#include "win/errors.h"

namespace platform {

// A path that does not parse is upcased as given, so binding and lookup still agree on one key.
std::u16string ProcessLauncher::Key(std::u16string_view path) {
  WindowsPath parsed;
  if (WindowsPath::Parse(path, WindowsPath{}, parsed) != ERROR_SUCCESS) return Upcase(path);
  return Upcase(parsed.Text());
}

DWORD ProcessLauncher::Launch(const ProgramFile& file, ProcessStart start, PROCESS_INFORMATION& info) {
  Binding binding;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = bound_.find(Key(file.path));
    if (it == bound_.end()) return ERROR_BAD_EXE_FORMAT;
    // Copied, because Unbind may erase the entry once the lock is released.
    binding = it->second;
  }
  const Factory& factory = binding.factory;

  Kernel& kernel = Kernel::Current();
  start.module = file.path;
  Processes& processes = Machine::Current().Get<Processes>();
  start.processId = processes.Start(file.path.substr(file.path.rfind(u'\\') + 1));
  auto process = std::make_shared<Process>(kernel, start.processId);
  // Set before the factory runs, which is handed both the id and this callback; the lambda shares
  // ownership, so recorded starts keep the process object alive.
  start.end = [process](DWORD exitCode) { process->End(exitCode); };
  start.simulated = static_cast<bool>(factory);
  start.threadId = factory ? factory(start).ThreadId() : Thread::NewId();
  if (!factory) {
    // Ended before any handle is given out, so a wait on the new process succeeds at once.
    process->End(binding.exitCode);
    processes.End(start.processId);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    starts_.push_back(start);
  }
  info.hProcess = kernel.Handles().Add(process);
  info.hThread = kernel.Handles().Add(std::make_shared<ProcessThread>(kernel, process, start.threadId));
  info.dwProcessId = start.processId;
  info.dwThreadId = start.threadId;
  return ERROR_SUCCESS;
}

void ProcessLauncher::Exit(UINT exitCode) {
  ExitHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handler = exitHandler_;
  }
  if (handler) handler(exitCode);
  // Reached when no handler is set or when the handler returns, which keeps the noreturn promise.
  std::exit(static_cast<int>(exitCode));
}

void ProcessLauncher::Bind(std::u16string_view path, Factory factory) {
  std::lock_guard<std::mutex> lock(mutex_);
  bound_[Key(path)] = Binding{std::move(factory), 0};
}

void ProcessLauncher::BindEnding(std::u16string_view path, DWORD exitCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  bound_[Key(path)] = Binding{nullptr, exitCode};
}

DWORD ProcessLauncher::PlantProgram(std::u16string_view path, DWORD exitCode) {
  if (DWORD error = WriteProgramFile(path, nullptr); error != ERROR_SUCCESS) return error;
  BindEnding(path, exitCode);
  return ERROR_SUCCESS;
}

void ProcessLauncher::Unbind(std::u16string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  bound_.erase(Key(path));
}

std::vector<ProcessStart> ProcessLauncher::Starts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return starts_;
}

void ProcessLauncher::SetExitHandler(ExitHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  exitHandler_ = std::move(handler);
}

}  // namespace platform
