// The simulated machine: the state Windows would hold for the programs that run on it.
//
// Each platform area keeps its own state as a component of the machine (Get<T>()), so areas
// stay independent and a fresh machine starts every area afresh. Programs use the current
// machine; tests make a fresh one per test (see TestMachine).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "win/types.h"

namespace platform {

enum class WindowsVersion {
  XP,    // 5.1
  XP64,  // 5.2 (XP x64 / Server 2003)
  Vista  // 6.0
};

class Machine {
 public:
  // State an area keeps on the machine. Components are made on first use and destroyed with
  // the machine, newest first.
  class Component {
   public:
    virtual ~Component() = default;
  };

  explicit Machine(std::filesystem::path folder);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine programs run on: the one made current, else one in the folder that
  // SONAVEL_MACHINE names (default: ~/.sonavel-machine), made on first use.
  static Machine& Current();
  static void SetCurrent(Machine* machine);
  static Machine* CurrentOrNull();

  const std::filesystem::path& Folder() const { return folder_; }

  // Settings.
  UINT AnsiCodePage() const { return ansiCodePage_.load(); }
  void SetAnsiCodePage(UINT codePage) { ansiCodePage_.store(codePage); }
  WindowsVersion Version() const { return version_.load(); }
  void SetVersion(WindowsVersion version) { version_.store(version); }
  // Whether Windows is the 64-bit edition (32-bit programs then run under WOW64): XP never is, XP
  // x64 always is, Vista as set (32-bit by default).
  bool SixtyFourBit() const {
    const WindowsVersion version = Version();
    return version == WindowsVersion::XP64 || (version == WindowsVersion::Vista && vista64_.load());
  }
  void SetVista64(bool sixtyFourBit) { vista64_.store(sixtyFourBit); }
  // Whether GetVersionExW fails (GetVersion still answers).
  bool VersionQueryFails() const { return versionQueryFails_.load(); }
  void SetVersionQueryFails(bool fail) { versionQueryFails_.store(fail); }
  bool DebuggerPresent() const { return debuggerPresent_.load(); }
  void SetDebuggerPresent(bool present) { debuggerPresent_.store(present); }

  // Debugger output, as OutputDebugString delivered it, one entry per call.
  void AppendDebugOutput(std::u16string text);
  std::vector<std::u16string> DebugOutput() const;
  std::u16string DebugText() const;  // all calls joined
  void ClearDebugOutput();
  void NoteDebugBreak() { debugBreaks_.fetch_add(1); }
  int DebugBreakCount() const { return debugBreaks_.load(); }

  // Breaches of an API's contract by a program (a COM object released past zero): recorded for
  // the test, which fails on them.
  void NoteFault(std::u16string text);
  std::vector<std::u16string> Faults() const;

  template <class T>
  T& Get() {
    std::lock_guard<std::recursive_mutex> lock(componentsMutex_);
    auto it = components_.find(std::type_index(typeid(T)));
    if (it != components_.end()) return static_cast<T&>(*it->second);
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Machine&>)
      made = std::make_unique<T>(*this);
    else
      made = std::make_unique<T>();
    T& ref = *made;
    components_.emplace(std::type_index(typeid(T)), made.get());
    order_.push_back(std::move(made));
    return ref;
  }

 private:
  std::filesystem::path folder_;
  std::atomic<UINT> ansiCodePage_{1252};
  std::atomic<WindowsVersion> version_{WindowsVersion::XP};
  std::atomic<bool> vista64_{false};
  std::atomic<bool> versionQueryFails_{false};
  std::atomic<bool> debuggerPresent_{false};
  std::atomic<int> debugBreaks_{0};

  mutable std::mutex debugMutex_;
  std::vector<std::u16string> debugOutput_;
  std::vector<std::u16string> faults_;

  std::recursive_mutex componentsMutex_;
  std::unordered_map<std::type_index, Component*> components_;
  std::vector<std::unique_ptr<Component>> order_;
};

}  // namespace platform
