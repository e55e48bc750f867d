// The control program installed on a fresh test machine and started as a user would start it:
// the program file in "C:\Program Files\Sonavel" with its art beside it, the machine's version, screen and language set,
// and each start run with its command line on a thread of its own, as a process of its own, on a
// manual clock that the test moves on. Later panel tests extend it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/machine/TestMachine.h"
#include "win/user.h"

namespace platform {
class SimulatedPod;
}

namespace panel_test {

// Until the pod link has written what it had queued: `advance` (a step of 10 ms of the clock) is
// called until no new report arrived over a third of a second.
void WaitUntilPodQuiet(const platform::SimulatedPod& pod, const std::function<void()>& advance);

class PanelSession {
 public:
  static constexpr char16_t kFolder[] = u"C:\\Program Files\\Sonavel";
  static constexpr char16_t kProgram[] = u"C:\\Program Files\\Sonavel\\Sonavel.exe";
  // The skin art, copied from speaker/panel/Art.
  static constexpr char16_t kArtFolder[] = u"C:\\Program Files\\Sonavel\\Art";

  PanelSession();
  ~PanelSession();
  PanelSession(const PanelSession&) = delete;
  PanelSession& operator=(const PanelSession&) = delete;

  platform::TestMachine& Machine() { return machine_; }
  void SetVersion(platform::WindowsVersion version);
  void SetDpi(int dotsPerInch);
  void SetScreenSize(int width, int height);
  void SetUserLanguage(LANGID language);
  // A DWORD value of the panel's settings key (HKCU "Software\Tellvarn\Sonavel"); none when it
  // is missing or not four bytes.
  void StoreSetting(std::u16string_view name, DWORD value);
  std::optional<DWORD> Setting(std::u16string_view name);

  // Starts the program with `arguments` on its own thread and simulated process.
  void Start(std::u16string arguments);
  // Runs another instance of the program with `arguments` on a thread and simulated process of
  // its own, beside the started one, until it ends; its exit code.
  int RunAnother(std::u16string arguments);
  // The started program's top-level windows (of one class when `className` is given), in
  // z-order.
  std::vector<HWND> Windows(std::u16string_view className = {}) const;
  // Waits for the started program's panel window; null when the program ended without one or
  // none came within the bound.
  HWND WaitForPanel();
  // Whether `window` is shown with nothing of it or its children left to paint.
  static bool Painted(HWND window);
  // Moves the clock on by `step` until `condition` holds, giving the program a moment of real
  // time after each step; false when it still fails after `limit` of machine time.
  bool AdvanceUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds step = std::chrono::milliseconds(10),
                    std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Ends the program: closes its panel if it shows one and waits for it to return; its exit code.
  int End();
  bool Running() const { return thread_.joinable() && !finished_; }

 private:
  HWND FindPanel() const;
  // One program start on the calling thread, as the process `processId`; its exit code.
  int RunProgram(DWORD processId, const std::u16string& arguments);

  platform::TestMachine machine_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  std::atomic<DWORD> processId_{0};
  int exitCode_ = 0;
};

}  // namespace panel_test
