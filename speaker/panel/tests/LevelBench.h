// The panel made on the test's thread with a pod plugged, the speaker's volume controls and (on XP)
// the effect library behind the speaker's filter; the pod's output reports counted as the link
// writes them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ambr_library/HostedManager.h"
#include "platform/audio/KsAudioFilters.h"
#include "platform/audio/SpeakerAudio.h"
#include "platform/devices/HidBus.h"
#include "platform/devices/SimulatedPod.h"
#include "platform/registry/Registry.h"
#include "platform/user/Input.h"
#include "speaker/device/CommandPayload.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodCommandTable.h"
#include "speaker/device/StravikVistaObject.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MachineClock.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/tests/PanelHere.h"

namespace panel_test {

using namespace std::chrono_literals;
using platform::WindowsVersion;

// Pod codes of the reports the level logic sends.
inline constexpr BYTE kSurroundUpCode = 0x4B;
inline constexpr BYTE kSurroundDownCode = 0x4C;
inline constexpr BYTE kCenterDownCode = 0x4E;
inline constexpr BYTE kStravikToggleCode = 0x55;
inline constexpr BYTE kSurroundStateCode = 0x5D;
inline constexpr BYTE kVolumeLevelCode = 0x5F;

// Runs `action` on this thread while another moves the manual clock on in 10 ms steps whenever
// more threads wait than before it began, so that a handler's Sleep ends; the machine time that
// passed during the action.
inline std::chrono::milliseconds WhileClockRuns(PanelHere& here, const std::function<void()>& action) {
  auto& clock = here.session.Machine()->Get<platform::MachineClock>();
  const int waitingBefore = platform::Kernel::Current().WaitingThreads();
  std::atomic<bool> done{false};
  std::jthread advancing([&] {
    while (!done) {
      if (platform::Kernel::Current().WaitingThreads() > waitingBefore) clock.Advance(10ms);
      std::this_thread::sleep_for(200us);
    }
  });
  const auto start = clock.Uptime();
  action();
  const auto passed = clock.Uptime() - start;
  done = true;
  return std::chrono::duration_cast<std::chrono::milliseconds>(passed);
}

inline void StoreSetting(PanelHere& here, std::u16string_view name, DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  here.session.Machine()->Get<platform::Registry>().SetValueAt(u"HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel", name,
                                                             REG_DWORD, bytes);
}

// The panel with a pod plugged, the speaker's volume controls, and (on XP) the effect library
// behind the speaker's filter with the effect on and the input mode `inputMode`.
struct LevelBench {
  // `prepare` sets the machine up (its DPI, its work area) before the panel is made.
  explicit LevelBench(WindowsVersion version = WindowsVersion::XP, LONG inputMode = 6, bool usbInput = false,
                      DWORD effectOn = 1, const std::function<void(PanelSession&)>& prepare = nullptr) {
    here.session.SetVersion(version);
    // The flags the program's start sets from the version.
    g_bVista = version == WindowsVersion::Vista;
    g_bWindows52 = version == WindowsVersion::XP64;
    g_bTrebleBassHack = version == WindowsVersion::Vista;
    here.session.Machine()->Get<platform::SpeakerAudio>().Plug();
    if (version == WindowsVersion::XP) {
      std::string error;
      effect = ambr::HostedManager::Load(AMBR4_KERN_PATH, error);
      EXPECT_NE(effect, nullptr) << error;
      effect->Manager().SetAMBRMode(inputMode);
      driver = here.session.Machine()->Get<platform::KsAudioFilters>().PlugSpeaker(
          std::make_shared<platform::HostAudioDriver>(effect));
    }
    if (version == WindowsVersion::Vista) {
      // The effect's values as its installation leaves them, writable by the administrator.
      auto& registry = here.session.Machine()->Get<platform::Registry>();
      registry.SetUserIsAdministrator(true);
      const BYTE zero[4] = {};
      registry.SetValueAt(std::u16string(u"HKEY_LOCAL_MACHINE\\") + StravikVistaObject::kKeyPath,
                          MakeApoValueName(kAmbrApoPropertyKey, 0), REG_DWORD, zero);
    }
    StoreSetting(here, u"SurrounOn", effectOn);
    pod.Plug();
    // No link runs yet: the table is the test's to set.
    if (usbInput) {
      const auto status = CommandPayload::Copy(std::array<BYTE, 1>{0x04});
      SyncTogglesWithStatus(status.get());
    }
    if (prepare) prepare(here.session);
    here.Create();
    here.dialog->ShowWindow(SW_SHOW);
    here.dialog->UpdateWindow();
    here.Pump();
  }

  // Moves the clock in small steps until `condition` holds or 10 s of machine time passed.
  template <class Condition>
  bool WaitFor(const Condition& condition) {
    for (int step = 0; step < 1000; ++step) {
      if (condition()) return true;
      pod.WaitForOutputReports(1u << 30, 2ms);
      here.Advance(10ms);
    }
    return condition();
  }
  // Until the link has written what it had queued: no new report for a third of a second.
  void Settle() {
    WaitUntilPodQuiet(pod, [&] { here.Advance(10ms); });
  }
  // How many reports of `code` the pod has received once the link wrote what it had.
  std::size_t Settled(BYTE code) {
    Settle();
    return CountNow(code);
  }
  // The same, once at least `expected` arrived (or the wait gave up).
  std::size_t Received(BYTE code, std::size_t expected) {
    WaitFor([&] { return CountNow(code) >= expected; });
    return Settled(code);
  }
  std::size_t CountNow(BYTE code) const {
    const auto reports = pod.OutputReports();
    return static_cast<std::size_t>(
        std::count_if(reports.begin(), reports.end(), [&](const auto& r) { return r.size() > 2 && r[2] == code; }));
  }
  // The payload bytes of the reports of `code`, in order.
  std::vector<BYTE> Payloads(BYTE code) const {
    std::vector<BYTE> bytes;
    for (const auto& report : pod.OutputReports())
      if (report.size() > 3 && report[2] == code) bytes.push_back(report[3]);
    return bytes;
  }

  // Presses the mouse on `indicator` at client x `from`, drags to `to` and lets go there.
  void Drag(const CWnd& indicator, int from, int to) {
    auto& input = here.session.Machine()->Get<platform::Input>();
    const auto at = [&](int x) {
      POINT p{x, 8};
      ClientToScreen(indicator.m_hWnd, &p);
      return p;
    };
    input.MoveTo(at(from));
    input.ButtonDown(VK_LBUTTON);
    here.Pump();
    input.MoveTo(at(to));
    here.Pump();
    input.ButtonUp(VK_LBUTTON);
    here.Pump();
  }
  void Click(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    auto& input = here.session.Machine()->Get<platform::Input>();
    input.MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    input.ButtonDown(VK_LBUTTON);
    input.ButtonUp(VK_LBUTTON);
    here.Pump();
  }
  bool DisplaysHidden() {
    MultWindowManager& displays = here.dialog->Displays();
    return !IsWindowVisible(displays.levelWindow) && !IsWindowVisible(displays.nowPlayingWindow) &&
           !IsWindowVisible(displays.surroundWindow);
  }
  int EffectSurround() { return static_cast<int>(std::lround(effect->Manager().GetSurroundLevel() * 100.0f)); }

  PanelHere here;
  platform::SimulatedPod& pod = here.session.Machine()->Get<platform::HidBus>().AddPod();
  std::shared_ptr<ambr::HostedManager> effect;
  std::shared_ptr<platform::HostAudioDriver> driver;
};

}  // namespace panel_test
