#include "PanelSession.h"

#include <chrono>

#include "afx/CWinApp.h"
#include "platform/files/RunningProgram.h"
#include "platform/resources/ResourceLanguages.h"
#include "platform/resources/VersionFile.h"
#include "platform/user/Processes.h"
#include "platform/user/Screen.h"
#include "speaker/panel/CQuenbyApp.h"
#include "speaker/panel/PanelResources.h"
#include "win/process.h"
#include "win/resources.h"

namespace panel_test {
namespace {

// Polls on the wall clock, within a bound, for what another thread brings about.
template <class Condition>
bool WaitUntil(const Condition& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct PanelSearch {
  DWORD processId;
  HWND found;
};

BOOL FindPanel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<PanelSearch*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  WCHAR className[16] = {};
  GetClassNameW(window, className, 16);
  if (process != search->processId || std::u16string(className) != u"#32770") return TRUE;
  WCHAR title[32] = {};
  GetWindowTextW(window, title, 32);
  // The panel, not a message box of the program's, which carries the same title.
  if (std::u16string(title) != u"Sonavel" || GetDlgItem(window, IDC_MINIMIZE) == nullptr) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

PanelSession::PanelSession() { platform::WriteProgramFile(kProgram, platform::MainModule()); }

PanelSession::~PanelSession() {
  if (thread_.joinable()) End();
}

void PanelSession::SetVersion(platform::WindowsVersion version) { machine_->SetVersion(version); }

void PanelSession::SetDpi(int dotsPerInch) { machine_->Get<platform::Screen>().SetDpi(dotsPerInch); }

void PanelSession::SetUserLanguage(LANGID language) {
  machine_->Get<platform::ResourceLanguages>().SetUserLanguage(language);
}

void PanelSession::Start(std::u16string arguments) {
  if (thread_.joinable()) End();
  finished_ = false;
  processId_ = machine_->Get<platform::Processes>().Start(u"Sonavel.exe");
  thread_ = std::thread([this, arguments = std::move(arguments)] {
    machine_->Get<platform::Processes>().BindCurrentThread(processId_);
    platform::RunningProgram::Current().StartOnThisThread(kProgram, arguments);
    CQuenbyApp app;
    exitCode_ = AfxWinMain(platform::MainModule(), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
    platform::RunningProgram::Current().EndOnThisThread();
    finished_ = true;
  });
}

HWND PanelSession::WaitForPanel() {
  PanelSearch search{processId_, nullptr};
  WaitUntil([&] {
    EnumWindows(FindPanel, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr || finished_;
  });
  return search.found;
}

int PanelSession::End() {
  WaitUntil([&] {
    PanelSearch search{processId_, nullptr};
    EnumWindows(FindPanel, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) PostMessageW(search.found, WM_CLOSE, 0, 0);
    return finished_.load();
  });
  if (thread_.joinable()) thread_.join();
  return exitCode_;
}

}  // namespace panel_test
