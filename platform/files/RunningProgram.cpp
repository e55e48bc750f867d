#include "platform/files/RunningProgram.h"

#include <cerrno>

#include "platform/files/CallerText.h"
#include "platform/files/HostError.h"
#include "platform/files/HostName.h"
#include "win/process.h"

namespace platform {

RunningProgram::RunningProgram() {
  const std::u16string name = WindowsNameFromHost(program_invocation_short_name).value_or(u"Program");
  executable_ = u"C:\\Program Files\\Sonavel\\" + name + u".exe";
  commandLine_ = u"\"" + executable_ + u"\"";
}

void RunningProgram::Start(std::u16string executablePath, std::u16string_view arguments) {
  std::u16string line = u"\"" + executablePath + u"\"";
  if (!arguments.empty()) line += u" " + std::u16string(arguments);
  std::lock_guard<std::mutex> lock(mutex_);
  executable_ = std::move(executablePath);
  commandLine_ = std::move(line);
}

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
  std::lock_guard<std::mutex> lock(mutex_);
  return executable_;
}

LPWSTR RunningProgram::CommandLine() {
  std::lock_guard<std::mutex> lock(mutex_);
  return commandLine_.data();
}

std::optional<std::u16string> RunningProgram::ModulePath(HMODULE module) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (module == nullptr || module == mainModule_) return executable_;
  auto it = modules_.find(module);
  if (it == modules_.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform

LPWSTR GetCommandLineW() { return platform::RunningProgram::Current().CommandLine(); }

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  const std::optional<std::u16string> path = platform::RunningProgram::Current().ModulePath(hModule);
  if (!path) return platform::FailWith(ERROR_MOD_NOT_FOUND, DWORD{0});
  const DWORD copied = platform::CopyTruncated(*path, lpFilename, nSize);
  if (copied < path->size()) return platform::FailWith(ERROR_INSUFFICIENT_BUFFER, nSize);
  SetLastError(ERROR_SUCCESS);
  return copied;
}
