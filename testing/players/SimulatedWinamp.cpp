/*
 * Answers window messages as a simulated Winamp and sends WM_COPYDATA answers to a panel's dialog.
 * A WM_USER query goes to the test's script if there is one, and otherwise to StateAnswer, which
 * reads the current track and state. For a stream URL request, OnMessage sends the prepared answer
 * before it returns, then closes or crashes if told to. Script, counters, panel title and answer
 * share winampMutex_; they are copied under it and used after it is released, so that scripts and
 * panel code run without the lock.
 */
#include "testing/players/SimulatedWinamp.h"

#include <string>

#include "platform/machine/Machine.h"
#include "platform/registry/Registry.h"
#include "win/registry.h"

namespace players {

namespace {

PlayerSetup WinampSetup() {
  PlayerSetup setup;
  setup.windowClass = u"Winamp v1.x";
  setup.executable = std::u16string(SimulatedWinamp::kFolder) + u"\\winamp.exe";
  // The major version is in the high word and the minor one in the low word, so this is 2.5, as in
  // the idle title.
  setup.fileVersionMS = 0x00020005;
  return setup;
}

}  // namespace

SimulatedWinamp::SimulatedWinamp() : SimulatedPlayer(WinampSetup()) {}

SimulatedWinamp::~SimulatedWinamp() {
  // The player ends first, because its message handler can still send through other_.
  End();
  other_.reset();
}

void SimulatedWinamp::InstallPieces(bool folderValue, bool program) {
  if (program) Install();
  if (folderValue)
    platform::Machine::Current().Get<platform::Registry>().SetValueAt(
        u"HKCU\\Software\\Winamp", u"", REG_SZ, platform::StringValueBytes(kFolder));
}

std::u16string SimulatedWinamp::TitleFor(const Track& track) {
  const std::string number = std::to_string(track.number);
  return std::u16string(number.begin(), number.end()) + u". " + track.artist + u" - " + track.title + u" - Winamp";
}

void SimulatedWinamp::ScriptQueries(QueryScript script) {
  std::lock_guard<std::mutex> lock(winampMutex_);
  script_ = std::move(script);
  // Counting starts again with each script, so its first query arrives as call 1.
  calls_.clear();
}

std::vector<WPARAM> SimulatedWinamp::Commands() const {
  std::vector<WPARAM> ids;
  for (const LoggedMessage& logged : Messages(WM_COMMAND)) ids.push_back(logged.wParam);
  return ids;
}

void SimulatedWinamp::SetPanelTitle(std::u16string title) {
  std::lock_guard<std::mutex> lock(winampMutex_);
  panelTitle_ = std::move(title);
}

void SimulatedWinamp::AnswerStreamUrl(StreamUrlAnswer answer) {
  // Made ahead of any request, so that other_ and otherWindow_ are ready when SendAnswerNow uses
  // them.
  if (answer.from == Answerer::OtherProgram) OtherProgramWindow();
  std::lock_guard<std::mutex> lock(winampMutex_);
  answer_ = std::move(answer);
}

std::vector<BYTE> SimulatedWinamp::UrlBytes(const std::u16string& url) {
  std::vector<BYTE> bytes;
  for (char16_t unit : url) {
    // Low byte first: the letter A (0x0041) becomes 0x41, 0x00.
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  return bytes;
}

HWND SimulatedWinamp::OtherProgramWindow() {
  if (!other_) {
    other_ = std::make_unique<platform::SimulatedProgram>(u"other.exe");
    otherWindow_ = other_->CreateWindow(u"OtherProgram", u"", [](HWND, UINT, WPARAM, LPARAM) {
      return std::optional<LRESULT>();
    });
  }
  return otherWindow_;
}

LRESULT SimulatedWinamp::SendAnswerNow() {
  StreamUrlAnswer answer;
  {
    std::lock_guard<std::mutex> lock(winampMutex_);
    answer = answer_;
  }
  LRESULT result = 0;
  // The send runs on the thread of the program whose window it names as sender. For Nobody neither
  // branch runs and the result stays 0.
  if (answer.from == Answerer::Winamp)
    OnPlayer([&] { result = SendAnswer(answer); });
  else if (answer.from == Answerer::OtherProgram)
    other_->Run([&] { result = SendAnswer(answer); });
  return result;
}

LRESULT SimulatedWinamp::SendAnswer(const StreamUrlAnswer& answer) {
  std::u16string title;
  {
    std::lock_guard<std::mutex> lock(winampMutex_);
    title = panelTitle_;
  }
  // Looked up at each send, so the panel may be created after its title was set here.
  HWND panel = FindWindowW(u"#32770", title.c_str());
  HWND from = answer.from == Answerer::Winamp ? MainWindow() : otherWindow_;
  // COPYDATASTRUCT needs a pointer to non-const data, hence the copy. The send is synchronous, so
  // the copy lives as long as the panel reads it.
  std::vector<BYTE> data = answer.data;
  COPYDATASTRUCT copy{answer.kind, static_cast<DWORD>(data.size()), data.empty() ? nullptr : data.data()};
  return SendMessageW(panel, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&copy));
}

void SimulatedWinamp::OnPlaybackChanged() {
  const Track track = Current();
  // The idle title needs both a stopped state and an empty track title; a stopped track with a
  // title still shows it.
  SetWindowTextW(MainWindow(), State() == Playback::Stopped && track.title.empty() ? u"Winamp 2.5"
                                                                                     : TitleFor(track).c_str());
}

std::optional<LRESULT> SimulatedWinamp::StateAnswer(WPARAM wParam, LPARAM which) const {
  const Track track = Current();
  const Playback state = State();
  switch (which) {
    case 104:
      return state == Playback::Playing ? 1 : state == Playback::Paused ? 3 : 0;
    case 105:
      // With wParam 1 the answer is the length, or -1 when there is none. Otherwise it is the
      // position times 1000: 12 gives 12000.
      if (wParam == 1) return track.length > 0 ? static_cast<LRESULT>(track.length) : -1;
      return static_cast<LRESULT>(track.position * 1000);
    case 125:
      // Counted from 0 here but from 1 in Track: number 4 gives 3, and a missing number gives 0.
      return track.number > 0 ? track.number - 1 : 0;
    case 610:
      return track.length > 0 ? 1 : 0;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> SimulatedWinamp::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    QueryScript script;
    int call = 0;
    {
      std::lock_guard<std::mutex> lock(winampMutex_);
      script = script_;
      // Counted per pair of wParam and lParam, with or without a script. A new entry starts at 0,
      // so the first query is call 1.
      call = ++calls_[{wParam, lParam}];
    }
    return script ? script(wParam, lParam, call) : StateAnswer(wParam, lParam);
  }
  if (message == kStreamUrlRequest) {
    SendAnswerNow();
    After after = After::Return;
    {
      // Read after the send, so a setting changed while the panel handled the answer still counts.
      std::lock_guard<std::mutex> lock(winampMutex_);
      after = answer_.after;
    }
    if (after == After::Close) DestroyWindow(hwnd);
    if (after == After::Crash) Crash();
    return 0;
  }
  // Needs no action, because Commands reads the buttons back from the message log.
  if (message == WM_COMMAND) return 0;
  return std::nullopt;
}

}  // namespace players
