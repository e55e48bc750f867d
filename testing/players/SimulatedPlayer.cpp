/*
 * Runs one fake player program at a time and carries the test's commands to it. A start, whether
 * by Start or by the bound program file through Launch, goes to Begin, which replaces the old
 * program, makes the main window and calls the hooks on the program's thread. Playback commands
 * change the state under mutex_, then OnPlayer runs the hook that shows it. Window messages come
 * in through Handle, which logs them and decides on closing, shutdown and answer delay. A hook
 * needs mutex_ free, since it may read the state back through State or Current.
 */
#include "testing/players/SimulatedPlayer.h"

#include "platform/machine/Machine.h"
#include "platform/registry/Registry.h"
#include "platform/resources/VersionFile.h"
#include "platform/user/Messaging.h"
#include "platform/user/Processes.h"
#include "win/kernel.h"
#include "win/registry.h"

namespace players {

namespace {

platform::Processes& Processes() { return platform::Machine::Current().Get<platform::Processes>(); }

// Without a backslash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
std::u16string ImageName(const std::u16string& path) { return path.substr(path.rfind(u'\\') + 1); }

}  // namespace

// The crash event is manual-reset: once set, it ends every later wait too, until Begin resets it.
SimulatedPlayer::SimulatedPlayer(PlayerSetup setup)
    : setup_(std::move(setup)), crashEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

SimulatedPlayer::~SimulatedPlayer() {
  // Unbinding comes first, so that no new start can reach Launch through the captured `this`
  // during teardown. The event is closed last because the player's thread may wait on it until End
  // is done.
  if (Installed()) platform::ProcessLauncher::Current().Unbind(setup_.executable);
  End();
  others_.clear();
  CloseHandle(crashEvent_);
}

void SimulatedPlayer::Install() {
  platform::VersionResource version;
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = 0xFEEF04BD;
  fixed.dwStrucVersion = 0x00010000;
  // Major version in the high word, minor in the low one: 0x00010000 is 1.0.
  fixed.dwFileVersionMS = fixed.dwProductVersionMS = setup_.fileVersionMS;
  fixed.dwFileVersionLS = fixed.dwProductVersionLS = setup_.fileVersionLS;
  fixed.dwFileOS = 0x40004;  // VOS_NT_WINDOWS32
  fixed.dwFileType = 1;      // VFT_APP
  version.fixed = fixed;
  platform::WriteVersionFile(setup_.executable, version);
  platform::ProcessLauncher::Current().Bind(
      setup_.executable, [this](const platform::ProcessStart& start) -> platform::SimulatedProgram& {
        return Launch(start);
      });
  auto& registry = platform::Machine::Current().Get<platform::Registry>();
  for (const RegistryText& value : setup_.registry)
    registry.SetValueAt(value.key, value.name, REG_SZ, platform::StringValueBytes(value.text));
  for (const CLSID& clsid : setup_.comClasses)
    registry.SetValueAt(u"HKLM\\SOFTWARE\\Classes\\CLSID\\{" + platform::GuidToText(clsid, true) + u"}\\LocalServer32", u"",
                        REG_SZ, platform::StringValueBytes(u"\"" + setup_.executable + u"\""));
  {
    // Set before OnInstalled, so the hook already sees Installed() as true.
    std::lock_guard<std::mutex> lock(mutex_);
    installed_ = true;
  }
  OnInstalled();
}

bool SimulatedPlayer::Installed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return installed_;
}

// The caller gets a reference, so each program made here stays owned by program_ or others_ after
// the return.
platform::SimulatedProgram& SimulatedPlayer::Launch(const platform::ProcessStart& start) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commandLines_.push_back(start.commandLine);
  }
  auto program = std::make_unique<platform::SimulatedProgram>(start.processId, start.end);
  if (Running()) {
    // A second instance hands its command line to the running one and ends.
    OnPlayer([&] { OnOpened(start.commandLine); });
    program->Stop();
    others_.push_back(std::move(program));
    return *others_.back();
  }
  // Stays valid after the move: Begin stores the program in program_ even when it then fails to
  // make the window.
  platform::SimulatedProgram* made = program.get();
  if (!Begin(std::move(program))) {
    made->Crash(kCrashExitCode);
    return *made;
  }
  return *made;
}

bool SimulatedPlayer::Start() {
  if (Running()) return false;
  return Begin(std::make_unique<platform::SimulatedProgram>(ImageName(setup_.executable)));
}

bool SimulatedPlayer::Begin(std::unique_ptr<platform::SimulatedProgram> program) {
  // The old program goes before crashed_ is cleared, so a crashed one is still torn down without
  // OnEnding.
  End();
  crashed_ = false;
  ResetEvent(crashEvent_);
  program_ = std::move(program);
  const DWORD style = WS_OVERLAPPEDWINDOW | (setup_.visible ? WS_VISIBLE : 0);
  HWND main = program_->CreateWindow(
      setup_.windowClass, u"",
      [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return Handle(hwnd, message, wParam, lParam); },
      style);
  mainWindow_ = main;
  if (main == nullptr) return false;
  // Track and playback state outlive a run, so what was set before the start is shown now, once
  // OnStarted has prepared the player.
  OnPlayer([&] {
    OnStarted(main);
    OnPlaybackChanged();
  });
  return true;
}

void SimulatedPlayer::End() {
  program_.reset();  // stops it: its main window's WM_DESTROY tells the player
  mainWindow_ = nullptr;
}

bool SimulatedPlayer::Running() const {
  // program_ stays set after the program has ended by itself, so the pointer alone does not prove
  // that it runs.
  return program_ != nullptr && !Processes().Ended(program_->ProcessId());
}

bool SimulatedPlayer::WaitUntilEnded(DWORD milliseconds) {
  return program_ == nullptr || program_->WaitUntilEnded(milliseconds);
}

DWORD SimulatedPlayer::ProcessId() const { return program_ ? program_->ProcessId() : 0; }

std::vector<std::u16string> SimulatedPlayer::CommandLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commandLines_;
}

HWND SimulatedPlayer::MainWindow() const { return IsWindow(mainWindow_) ? mainWindow_.load() : nullptr; }

std::u16string SimulatedPlayer::Title() const {
  // The size counts the terminating null, so a title longer than 519 characters is cut.
  WCHAR text[520] = {};
  GetWindowTextW(mainWindow_, text, 520);
  return text;
}

// Tasks capture their caller's locals by reference, so they must be finished when this returns.
void SimulatedPlayer::OnPlayer(const std::function<void()>& task) {
  if (!program_) return;
  if (GetCurrentThreadId() == program_->ThreadId()) {
    task();
    return;
  }
  program_->Run(task);
}

void SimulatedPlayer::ServeClass(REFCLSID clsid, platform::ServedClassFactory::Maker make) {
  auto* factory = new platform::ServedClassFactory(std::move(make));
  DWORD cookie = 0;
  if (SUCCEEDED(CoRegisterClassObject(clsid, static_cast<IClassFactory*>(factory), CLSCTX_LOCAL_SERVER,
                                      REGCLS_MULTIPLEUSE, &cookie)))
    classCookies_.push_back(cookie);
  // Drops the creator's reference; a successful registration holds its own until the cookie is
  // revoked.
  factory->Release();
}

void SimulatedPlayer::SetVisible(bool visible) {
  OnPlayer([&] { ShowWindow(mainWindow_, visible ? SW_SHOWNA : SW_HIDE); });
}

void SimulatedPlayer::BringToTop() {
  OnPlayer([&] { SetWindowPos(mainWindow_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); });
}

HWND SimulatedPlayer::AddWindow(const std::u16string& className, const std::u16string& title, bool visible) {
  if (!Running()) return nullptr;
  // No handler is given, so messages to this window are not logged.
  return program_->CreateWindow(className, title, nullptr, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0));
}

void SimulatedPlayer::Play(const Track& track) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    track_ = track;
    playback_ = Playback::Playing;
  }
  Changed();
}

void SimulatedPlayer::Pause() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a playing track can pause; a stopped player stays stopped, though the hook still runs.
    if (playback_ == Playback::Playing) playback_ = Playback::Paused;
  }
  Changed();
}

void SimulatedPlayer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    playback_ = Playback::Stopped;
    // The track itself is kept, rewound to its start.
    track_.position = 0;
  }
  Changed();
}

void SimulatedPlayer::Seek(double position) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    track_.position = position;
  }
  Changed();
}

void SimulatedPlayer::Changed() {
  if (Running()) OnPlayer([&] { OnPlaybackChanged(); });
}

Playback SimulatedPlayer::State() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return playback_;
}

Track SimulatedPlayer::Current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return track_;
}

void SimulatedPlayer::StayOnClose(bool stay) {
  std::lock_guard<std::mutex> lock(mutex_);
  stayOnClose_ = stay;
}

void SimulatedPlayer::SetAnswerDelay(DWORD milliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  answerDelay_ = milliseconds;
}

void SimulatedPlayer::AnswerDelay() {
  DWORD delay = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    delay = answerDelay_;
  }
  // Waits without mutex_, so the test can still read state and log meanwhile. With a delay of 500,
  // a crash after 200 ends the wait at 200.
  if (delay > 0) WaitForSingleObject(crashEvent_, delay);
}

void SimulatedPlayer::Crash() {
  if (!Running()) return;
  // Set before the program goes down, so Handle ignores whatever its windows still receive; the
  // event then frees a thread held in AnswerDelay.
  crashed_ = true;
  SetEvent(crashEvent_);
  program_->Crash(kCrashExitCode);
}

std::vector<LoggedMessage> SimulatedPlayer::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::vector<LoggedMessage> SimulatedPlayer::Messages(UINT message) const {
  std::vector<LoggedMessage> found;
  for (const LoggedMessage& logged : Messages())
    if (logged.message == message) found.push_back(logged);
  return found;
}

void SimulatedPlayer::ClearMessages() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

// Messages are logged before any decision, so a refused WM_CLOSE shows up too. That one and
// WM_DESTROY never reach OnMessage.
std::optional<LRESULT> SimulatedPlayer::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (crashed_) return std::nullopt;
  bool stay = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back({message, wParam, lParam, platform::InAnsiSend()});
    stay = stayOnClose_;
  }
  // Returning 0 keeps the default handling from destroying the window.
  if (message == WM_CLOSE && stay) return 0;
  if (message == WM_DESTROY) {
    // The hook runs while the class objects are still registered; the quit message then ends the
    // thread's message loop.
    OnEnding();
    for (DWORD cookie : classCookies_) CoRevokeClassObject(cookie);
    classCookies_.clear();
    PostQuitMessage(0);
    return 0;
  }
  auto answer = OnMessage(hwnd, message, wParam, lParam);
  // Only messages the player answers itself are slowed; those left to default handling pass at
  // once.
  if (answer) AnswerDelay();
  return answer;
}

}  // namespace players
