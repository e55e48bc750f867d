/*
 * Keeps two layers of program identity: one for the machine, guarded by mutex_, and one for a
 * thread that runs a simulated process of its own. Readers first compare the thread's owner number
 * with this object's serial, and fall back to the shared fields when they differ. Start and
 * StartOnThisThread fill the two layers, both building the command line with Line. Module paths
 * and the main module's handle belong to the machine alone.
 */
#include "platform/files/RunningProgram.h"

#include <atomic>
#include <cerrno>

#include "platform/files/CallerText.h"
#include "platform/files/HostError.h"
#include "platform/files/HostName.h"
#include "win/process.h"
#include "win/text.h"

namespace platform {
namespace {

// A thread's own program, which lives and dies with the thread.
struct ThreadProgram {
  // Serials start at 1, so 0 matches no machine and marks a thread without a program of its own.
  std::uint64_t owner = 0;
  std::u16string executable;
  std::u16string commandLine;
};
// One slot for the thread, not one for each machine: a start on another machine replaces it.
thread_local ThreadProgram t_program;
std::atomic<std::uint64_t> g_nextSerial{1};

}  // namespace

RunningProgram::RunningProgram() : serial_(g_nextSerial.fetch_add(1)) {
  // A host name that is not well-formed UTF-8 has no Windows form, hence the fallback.
  const std::u16string name = WindowsNameFromHost(program_invocation_short_name).value_or(u"Program");
  executable_ = u"C:\\Program Files\\Sonavel\\" + name + u".exe";
  commandLine_ = u"\"" + executable_ + u"\"";
}

std::u16string RunningProgram::Line(const std::u16string& executablePath, std::u16string_view arguments) {
  std::u16string line = u"\"" + executablePath + u"\"";
  if (!arguments.empty()) line += u" " + std::u16string(arguments);
  return line;
}

void RunningProgram::Start(std::u16string executablePath, std::u16string_view arguments) {
  // Must come before the path is moved from below; it also keeps the string building outside the
  // lock.
  std::u16string line = Line(executablePath, arguments);
  std::lock_guard<std::mutex> lock(mutex_);
  executable_ = std::move(executablePath);
  commandLine_ = std::move(line);
}

void RunningProgram::StartOnThisThread(std::u16string executablePath, std::u16string_view arguments) {
  // The path is still needed here, so it is moved on the next line and not before.
  t_program.commandLine = Line(executablePath, arguments);
  t_program.executable = std::move(executablePath);
  t_program.owner = serial_;
}

void RunningProgram::EndOnThisThread() { t_program = {}; }

// Leaves the command line alone, so it can go on naming the earlier executable.
void RunningProgram::SetExecutablePath(std::u16string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  executable_ = std::move(path);
}

void RunningProgram::SetMainModule(HMODULE module) {
  std::lock_guard<std::mutex> lock(mutex_);
  mainModule_ = module;
}

void RunningProgram::SetModulePath(HMODULE module, std::u16string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  modules_[module] = std::move(path);
}

std::u16string RunningProgram::ExecutablePath() const {
  // The thread's own data needs no lock, since other threads use their own copies.
  if (t_program.owner == serial_) return t_program.executable;
  std::lock_guard<std::mutex> lock(mutex_);
  return executable_;
}

LPWSTR RunningProgram::CommandLine() {
  // Points into the stored string, so a later start can leave the caller's pointer dangling.
  if (t_program.owner == serial_) return t_program.commandLine.data();
  std::lock_guard<std::mutex> lock(mutex_);
  return commandLine_.data();
}

std::optional<std::u16string> RunningProgram::ModulePath(HMODULE module) const {
  const bool ownProgram = t_program.owner == serial_;
  std::lock_guard<std::mutex> lock(mutex_);
  // The main module's handle has to follow the thread's program just as null does. Other modules
  // are looked up in the shared map on either kind of thread.
  if (ownProgram && (module == nullptr || module == mainModule_)) return t_program.executable;
  if (module == nullptr || module == mainModule_) return executable_;
  auto it = modules_.find(module);
  if (it == modules_.end()) return std::nullopt;
  return it->second;
}

// Skips argv[0] and joins the rest with blanks, keeping the executable path already set.
void StartFromHostArguments(int argc, char** argv) {
  std::u16string arguments;
  for (int i = 1; i < argc; ++i) {
    const std::u16string argument = Utf8ToWide(argv[i]);
    if (!arguments.empty()) arguments += u' ';
    // An empty argument would vanish from the line without quotes. The arguments "a b", "" and "c"
    // become "a b" "" c.
    const bool quote = argument.empty() || argument.find_first_of(u" \t") != std::u16string::npos;
    arguments += quote ? u"\"" + argument + u"\"" : argument;
  }
  RunningProgram& program = RunningProgram::Current();
  program.Start(program.ExecutablePath(), arguments);
}

}  // namespace platform

LPWSTR GetCommandLineW() { return platform::RunningProgram::Current().CommandLine(); }

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  const std::optional<std::u16string> path = platform::RunningProgram::Current().ModulePath(hModule);
  if (!path) return platform::FailWith(ERROR_MOD_NOT_FOUND, DWORD{0});
  const DWORD copied = platform::CopyTruncated(*path, lpFilename, nSize);
  // A shortened path returns the full buffer size with an error set. The success path clears the
  // last error, so callers can tell the two cases apart by it.
  if (copied < path->size()) return platform::FailWith(ERROR_INSUFFICIENT_BUFFER, nSize);
  SetLastError(ERROR_SUCCESS);
  return copied;
}
