/*
 * Holds the current machine and the parts of the Windows API that rest directly on it: last error,
 * debug output and version queries. The API functions find their machine through
 * Machine::Current(), which falls back to a default one when none was set, and read its settings
 * or append to its logs. Debug output and faults share one mutex, so any thread may add to them.
 * The last error is kept per thread, outside the machine.
 */
#include "platform/machine/Machine.h"

#include <cstdlib>
#include <system_error>

#include "win/debug.h"
#include "win/errors.h"
#include "win/version.h"

namespace platform {
namespace {

// A plain pointer that owns nothing: whoever sets a machine keeps it alive while it is current.
std::atomic<Machine*> g_current{nullptr};

// An empty variable counts as unset. With neither variable usable the folder is
// /tmp/.sonavel-machine.
std::filesystem::path DefaultFolder() {
  if (const char* named = std::getenv("SONAVEL_MACHINE"); named != nullptr && *named != '\0') return named;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : "/tmp") / ".sonavel-machine";
}

}  // namespace

Machine::Machine(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  // The error_code form does not throw for a file system error, so the machine is built even if
  // its folder could not be made.
  std::filesystem::create_directories(folder_, ec);
}

Machine::~Machine() {
  // Newest first: a component may use one made before it while it shuts down.
  std::lock_guard<std::recursive_mutex> lock(componentsMutex_);
  // order_ owns the components and the map only points at them. A component that fetches another
  // in its constructor is added after it, so it goes first here. The lock is recursive, so a
  // destructor may call Get on this thread.
  while (!order_.empty()) {
    order_.back().reset();
    order_.pop_back();
  }
  components_.clear();
}

Machine& Machine::Current() {
  if (Machine* current = g_current.load()) return *current;
  static Machine fallback(DefaultFolder());
  Machine* expected = nullptr;
  // Installs the fallback only if the pointer is still null, so a machine set by another thread in
  // the meantime wins. The reload below then returns whichever was installed.
  g_current.compare_exchange_strong(expected, &fallback);
  return *g_current.load();
}

// Null is allowed and brings back the fallback on the next Current().
void Machine::SetCurrent(Machine* machine) { g_current.store(machine); }

// Makes no fallback, so a caller can remember that there was no machine and restore just that.
Machine* Machine::CurrentOrNull() { return g_current.load(); }

void Machine::AppendDebugOutput(std::u16string text) {
  std::lock_guard<std::mutex> lock(debugMutex_);
  debugOutput_.push_back(std::move(text));
}

// Returns a copy made under the lock, so the caller can walk it while other threads append.
std::vector<std::u16string> Machine::DebugOutput() const {
  std::lock_guard<std::mutex> lock(debugMutex_);
  return debugOutput_;
}

std::u16string Machine::DebugText() const {
  std::lock_guard<std::mutex> lock(debugMutex_);
  std::u16string all;
  for (const auto& entry : debugOutput_) all += entry;
  return all;
}

void Machine::ClearDebugOutput() {
  std::lock_guard<std::mutex> lock(debugMutex_);
  debugOutput_.clear();
}

void Machine::NoteFault(std::u16string text) {
  std::lock_guard<std::mutex> lock(debugMutex_);
  faults_.push_back(std::move(text));
}

std::vector<std::u16string> Machine::Faults() const {
  std::lock_guard<std::mutex> lock(debugMutex_);
  return faults_;
}

}  // namespace platform

namespace {
// Starts as ERROR_SUCCESS in each thread. A change of machine does not reset it.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

void SetLastError(DWORD error) { t_lastError = error; }
DWORD GetLastError() { return t_lastError; }

void OutputDebugStringW(LPCWSTR text) {
  if (text == nullptr) return;
  platform::Machine::Current().AppendDebugOutput(std::u16string(text));
}

void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr) return;
  // Debug output in the narrow form carries bytes; each byte stands for the code point of its value.
  std::u16string wide;
  // Going through unsigned char keeps high bytes in range: where char is signed, 0xE9 would
  // otherwise widen to 0xFFE9 and not 0x00E9.
  for (const char* p = text; *p != '\0'; ++p) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  platform::Machine::Current().AppendDebugOutput(std::move(wide));
}

BOOL IsDebuggerPresent() { return platform::Machine::Current().DebuggerPresent() ? TRUE : FALSE; }

void DebugBreak() { platform::Machine::Current().NoteDebugBreak(); }

namespace {

// The version fields of the form the size names; false for a size that names neither form.
bool FillVersion(LPOSVERSIONINFOW info) {
  if (info == nullptr ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)))
    return false;
  const bool extended = info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW);
  // The XP values, which the other versions overwrite.
  DWORD major = 5, minor = 1, build = 2600;
  switch (platform::Machine::Current().Version()) {
    case platform::WindowsVersion::XP:
      break;
    case platform::WindowsVersion::XP64:
      minor = 2;
      build = 3790;
      break;
    case platform::WindowsVersion::Vista:
      major = 6;
      minor = 0;
      build = 6000;
      break;
  }
  info->dwMajorVersion = major;
  info->dwMinorVersion = minor;
  info->dwBuildNumber = build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = u'\0';
  // These fields lie beyond the smaller structure, so they may be written only when the caller's
  // size says there is room.
  if (extended) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
    ex->wServicePackMajor = 0;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0;
    ex->wProductType = 1;  // workstation
    ex->wReserved = 0;
  }
  return true;
}

}  // namespace

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  // Tested before info is looked at, so a refused query leaves the structure untouched, whatever
  // its size field says.
  if (platform::Machine::Current().VersionQueryFails()) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
  }
  if (!FillVersion(info)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

DWORD GetVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  FillVersion(&info);
  // Major version in the low byte, minor in the next, build in the high word: XP gives 0x0A280105.
  return (info.dwBuildNumber << 16) | (info.dwMinorVersion << 8) | info.dwMajorVersion;
}
