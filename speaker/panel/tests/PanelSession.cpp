/*
 * Runs the panel program on a thread of its own, on a simulated machine, while the test's thread
 * watches it through its windows. Start registers a process and launches the thread, RunProgram
 * binds that thread to the process and runs the application, and End closes the panel and joins.
 * Two clocks are in play: waits for the other thread use real time, while the machine's manual
 * clock moves only when it is advanced.
 */
#include "PanelSession.h"

#include <filesystem>

#include "afx/CWinApp.h"
#include "platform/devices/SimulatedPod.h"
#include "platform/files/FileSystem.h"
#include "platform/files/RunningProgram.h"
#include "platform/kernel/MachineClock.h"
#include "platform/resources/ResourceLanguages.h"
#include "platform/registry/Registry.h"
#include "platform/resources/VersionFile.h"
#include "platform/user/Processes.h"
#include "platform/user/Screen.h"
#include "speaker/panel/CQuenbyApp.h"
#include "speaker/panel/PanelResources.h"
#include "win/process.h"
#include "win/resources.h"

namespace panel_test {
namespace {

using namespace std::chrono_literals;

// Polls on the wall clock, within `bound`, for what another thread brings about.
template <class Condition>
bool WaitUntil(const Condition& condition, std::chrono::steady_clock::duration bound = 20s) {
  // The condition is tried at least once, however short the bound, and false means that the time
  // ran out.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(100us);
  }
  return true;
}

struct WindowSearch {
  DWORD processId;
  std::u16string_view className;
  std::vector<HWND> found;
};

// Returns TRUE even for a window it passes over, since FALSE would end the enumeration. An empty
// class name accepts each window of the process.
BOOL CollectWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->processId) return TRUE;
  if (!search->className.empty()) {
    WCHAR className[64] = {};
    GetClassNameW(window, className, 64);
    if (search->className != className) return TRUE;
  }
  search->found.push_back(window);
  return TRUE;
}

// A hidden window is never painted, whatever it has pending.
BOOL NeedsPaint(HWND window, LPARAM param) {
  RECT update{};
  // The flag is only ever set, so one window with a pending update marks the whole tree. FALSE
  // leaves the background unerased by the query.
  if (IsWindowVisible(window) && GetUpdateRect(window, &update, FALSE)) *reinterpret_cast<bool*>(param) = true;
  return TRUE;
}

}  // namespace

// Quiet means 30 steps in a row without a new report: one arriving after 29 quiet steps sets the
// count back to 0. After 2000 steps it returns all the same, without telling the caller.
void WaitUntilPodQuiet(const platform::SimulatedPod& pod, const std::function<void()>& advance) {
  std::size_t seen = pod.OutputReports().size();
  for (int quiet = 0, step = 0; quiet < 30 && step < 2000; ++step) {
    pod.WaitForOutputReports(seen + 1, 2ms);
    advance();
    const std::size_t now = pod.OutputReports().size();
    quiet = now == seen ? quiet + 1 : 0;
    seen = now;
  }
}

PanelSession::PanelSession() {
  machine_->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::Manual);
  platform::WriteProgramFile(kProgram, platform::MainModule());
  auto& files = machine_->Get<platform::FileSystem>();
  files.MakeFolders(kArtFolder);
  std::filesystem::copy(PANEL_ART_FOLDER, files.HostPath(kArtFolder), std::filesystem::copy_options::recursive);
}

PanelSession::~PanelSession() {
  // Destroying a std::thread that is still joinable would terminate the test program.
  if (thread_.joinable()) End();
}

void PanelSession::SetVersion(platform::WindowsVersion version) { machine_->SetVersion(version); }

void PanelSession::SetDpi(int dotsPerInch) { machine_->Get<platform::Screen>().SetDpi(dotsPerInch); }

void PanelSession::SetScreenSize(int width, int height) { machine_->Get<platform::Screen>().SetSize(width, height); }

void PanelSession::SetUserLanguage(LANGID language) {
  machine_->Get<platform::ResourceLanguages>().SetUserLanguage(language);
}

namespace {
constexpr char16_t kPanelSessionSettingsKey[] = u"HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel";
}  // namespace

void PanelSession::StoreSetting(std::u16string_view name, DWORD value) {
  // Lowest byte first, as a REG_DWORD is stored: 0x0102 becomes 02 01 00 00.
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  machine_->Get<platform::Registry>().SetValueAt(kPanelSessionSettingsKey, name, REG_DWORD, bytes);
}

std::optional<DWORD> PanelSession::Setting(std::u16string_view name) {
  const auto value = machine_->Get<platform::Registry>().ValueAt(kPanelSessionSettingsKey, name);
  // A missing value and one that is not four bytes long both read as no setting.
  if (!value || value->data.size() != 4) return std::nullopt;
  const auto& b = value->data;
  // The top byte is widened before its shift, because 0x80 or more shifted by 24 does not fit an
  // int.
  return static_cast<DWORD>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24));
}

void PanelSession::Start(std::u16string arguments) {
  if (thread_.joinable()) End();
  // Cleared before the thread starts, or a wait could take the previous run's end for this one's.
  finished_ = false;
  processId_ = machine_->Get<platform::Processes>().Start(u"Sonavel.exe");
  thread_ = std::thread([this, arguments = std::move(arguments)] {
    // The exit code is stored before the flag that announces the end.
    exitCode_ = RunProgram(processId_, arguments);
    finished_ = true;
  });
}

// Blocks until the second instance has ended. processId_ is left alone, so the window searches
// stay with the program from Start.
int PanelSession::RunAnother(std::u16string arguments) {
  const DWORD process = machine_->Get<platform::Processes>().Start(u"Sonavel.exe");
  int code = 0;
  std::thread([&] { code = RunProgram(process, arguments); }).join();
  return code;
}

int PanelSession::RunProgram(DWORD processId, const std::u16string& arguments) {
  // The binding belongs to the thread, which is why each run gets a fresh one.
  machine_->Get<platform::Processes>().BindCurrentThread(processId);
  platform::RunningProgram::Current().StartOnThisThread(kProgram, arguments);
  CQuenbyApp app;
  const int code = AfxWinMain(platform::MainModule(), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
  platform::RunningProgram::Current().EndOnThisThread();
  return code;
}

std::vector<HWND> PanelSession::Windows(std::u16string_view className) const {
  WindowSearch search{processId_, className, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND PanelSession::FindPanel() const {
  for (HWND window : Windows(u"#32770")) {
    WCHAR title[32] = {};
    GetWindowTextW(window, title, 32);
    // The panel, not a message box of the program's, which carries the same title.
    if (std::u16string_view(title) == u"Sonavel" && GetDlgItem(window, IDC_MINIMIZE) != nullptr) return window;
  }
  return nullptr;
}

// Null if the program ended without a panel or none appeared within 20 seconds.
HWND PanelSession::WaitForPanel() {
  HWND panel = nullptr;
  WaitUntil([&] {
    panel = FindPanel();
    return panel != nullptr || finished_;
  });
  return panel;
}

bool PanelSession::Painted(HWND window) {
  bool pending = false;
  // EnumChildWindows leaves out the window itself, so it is checked separately.
  NeedsPaint(window, reinterpret_cast<LPARAM>(&pending));
  EnumChildWindows(window, NeedsPaint, reinterpret_cast<LPARAM>(&pending));
  return IsWindowVisible(window) && !pending;
}

// Before each step the program's thread gets up to 5 ms of real time to meet the condition. The
// limit is tested before a step, so the clock can pass it: with steps of 100 ms and a limit of 250
// ms it moves 300 ms before giving up.
bool PanelSession::AdvanceUntil(const std::function<bool()>& condition, std::chrono::milliseconds step,
                                std::chrono::milliseconds limit) {
  auto& clock = machine_->Get<platform::MachineClock>();
  for (std::chrono::milliseconds moved{0};; moved += step) {
    if (WaitUntil(condition, 5ms)) return true;
    if (moved >= limit) return false;
    clock.Advance(step);
  }
}

int PanelSession::End() {
  WaitUntil([&] {
    if (HWND panel = FindPanel()) {
      PostMessageW(panel, WM_CLOSE, 0, 0);
      // After 50 ms with the same panel still there, the outer wait posts WM_CLOSE again.
      WaitUntil([&] { return finished_ || FindPanel() != panel; }, 50ms);
    }
    return finished_.load();
  });
  // The join has no time bound, so a program that stays open past the 20 seconds holds the test
  // here.
  if (thread_.joinable()) thread_.join();
  return exitCode_;
}

}  // namespace panel_test
