/*
 * Serves a COM player object for a simulated Vistrel and answers its calls from settings made by
 * the test. Once the program has started, the factory given to ServeClass makes one PlayerObject
 * for each activation, and that object passes its calls through Serve to the SimulatedVistrel.
 * There a call is logged first, then delayed, then answered with the configured result. The
 * settings and the log are shared between threads under mutex_, which is released before a message
 * is sent, a crash is raised or a delay begins.
 */
#include "testing/players/SimulatedVistrel.h"

#include <algorithm>

#include "platform/com/ComObjects.h"
#include "platform/com/ServedObject.h"
#include "platform/machine/Machine.h"
#include "win/ole2.h"
#include "win/user.h"

namespace players {

namespace {

// A null BSTR reads as an empty string. The length comes from SysStringLen, so text with embedded
// nulls is kept whole.
std::u16string Text(BSTR text) { return text == nullptr ? std::u16string() : std::u16string(text, SysStringLen(text)); }

// Sets the name's entry, or removes it for nullopt.
template <class Value>
void Keep(std::map<std::u16string, Value>& entries, const std::u16string& name, std::optional<Value> value) {
  if (value)
    entries[name] = std::move(*value);
  else
    entries.erase(name);
}

std::u16string Decimal(long long value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

// One activation's object: every method a call into the player's program.
class PlayerObject final : public VistrelObject<IRunnableObject> {
 public:
  explicit PlayerObject(SimulatedVistrel& vistrel) : VistrelObject(SimulatedVistrel::kObjectKind), vistrel_(vistrel) {}

  HRESULT raw_SetNotifyClass(BSTR* className) override {
    // Tested before Serve, so a call with a null argument does not reach the player and leaves no
    // entry in its log.
    if (className == nullptr) return E_POINTER;
    return Serve([&] { return vistrel_.SetNotifyClass(Text(*className)); });
  }
  HRESULT raw_GetProperty(BSTR* name, BSTR* value) override {
    if (name == nullptr || value == nullptr) return E_POINTER;
    return Serve([&] {
      std::u16string text;
      const HRESULT hr = vistrel_.GetProperty(Text(*name), text);
      // Allocated only on success, and then the caller's to free; on failure *value is left as it
      // was.
      if (SUCCEEDED(hr)) *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      return hr;
    });
  }

  HRESULT GetRunningClass(CLSID* clsid) override {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_VistrelPlayer;
    return S_OK;
  }
  HRESULT Run(IBindCtx*) override {
    return Serve([&] {
      const HRESULT hr = vistrel_.Run();
      // Nothing sets this back, so IsRunning stays true even when a later Run fails.
      if (SUCCEEDED(hr)) running_ = true;
      return hr;
    });
  }
  BOOL IsRunning() override {
    bool running = false;
    // The flag belongs to the player's thread, so it is read through Serve. The local stays false,
    // and the answer FALSE, if the lambda does not run.
    Serve([&] {
      running = running_;
      return S_OK;
    });
    return running ? TRUE : FALSE;
  }
  HRESULT LockRunning(BOOL, BOOL) override { return E_NOTIMPL; }
  HRESULT SetContainedObject(BOOL) override { return E_NOTIMPL; }

 private:
  HRESULT QueryFailure(REFIID riid) override {
    // Only the query for the player interface can be made to fail; for other interfaces S_OK
    // reports no failure.
    return IsEqualGUID(riid, IID_IVistrelPlayer) ? vistrel_.QueryFailure() : S_OK;
  }

  // Borrowed: the object does not keep the simulated player alive.
  SimulatedVistrel& vistrel_;
  bool running_ = false;  // the player's thread only
};

}  // namespace

PlayerSetup SimulatedVistrel::Setup(const VistrelInstall& install) {
  PlayerSetup setup;
  setup.windowClass = kWindowClass;
  setup.executable = install.executable;
  // Without the class the list stays empty, which OnStarted takes as the sign to serve nothing.
  if (install.comClass) setup.comClasses = {CLSID_VistrelPlayer};
  return setup;
}

SimulatedVistrel::SimulatedVistrel(VistrelInstall install) : SimulatedPlayer(Setup(install)) {}

// Ends the program while the mutex and the maps still exist, since calls on the player's thread
// use them.
SimulatedVistrel::~SimulatedVistrel() { End(); }

void SimulatedVistrel::OnStarted(HWND) {
  // The base must be named here, because this class declares its own static Setup, which hides the
  // inherited one.
  if (SimulatedPlayer::Setup().comClasses.empty()) return;
  ServeClass(CLSID_VistrelPlayer, [this](REFIID riid, void** object) {
    // Read anew at each activation, so a test can change it while the player runs.
    if (const HRESULT creation = Result(Step::Creation); FAILED(creation)) return creation;
    auto* player = new PlayerObject(*this);
    const HRESULT hr = player->QueryInterface(riid, object);
    // Drops the creation reference. After a successful query the client's reference keeps the
    // object alive; after a failed one nothing does.
    player->Release();
    return hr;
  });
}

void SimulatedVistrel::SetResult(Step step, HRESULT result) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The enumerator's value is the index, so results_ needs one entry for each Step. Entries start
  // at zero, which is S_OK.
  results_[static_cast<std::size_t>(step)] = result;
}

HRESULT SimulatedVistrel::Result(Step step) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return results_[static_cast<std::size_t>(step)];
}

void SimulatedVistrel::SetProperty(const std::u16string& name, std::optional<std::u16string> text) {
  std::lock_guard<std::mutex> lock(mutex_);
  Keep(texts_, name, std::move(text));
}

void SimulatedVistrel::FailProperty(const std::u16string& name, HRESULT result) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Any success code removes the entry, not just S_OK.
  Keep(failures_, name, FAILED(result) ? std::optional(result) : std::nullopt);
}

void SimulatedVistrel::SendDuringRead(const std::u16string& name, UINT message) {
  std::lock_guard<std::mutex> lock(mutex_);
  Keep(sends_, name, message != 0 ? std::optional(message) : std::nullopt);
}

void SimulatedVistrel::CrashDuringRead(const std::u16string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Holds a single name: a second call moves the crash to another property, and the name stays set
  // after the crash.
  crashDuring_ = name;
}

void SimulatedVistrel::Quit() {
  HWND main = MainWindow();
  // A window can be destroyed only by the thread that created it, so this runs on the player's
  // thread.
  OnPlayer([&] { DestroyWindow(main); });
  WaitUntilEnded(INFINITE);
}

std::vector<std::u16string> SimulatedVistrel::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void SimulatedVistrel::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

int SimulatedVistrel::LiveObjects() {
  const auto kinds = platform::Machine::Current().Get<platform::ComObjects>().LiveKinds();
  // Counts by kind over the whole machine, so the objects of several simulated players are added
  // together.
  return static_cast<int>(std::count(kinds.begin(), kinds.end(), kObjectKind));
}

void SimulatedVistrel::Log(std::u16string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

HRESULT SimulatedVistrel::Run() {
  // Logged before the result is looked up, so a failing run appears in Calls too.
  Log(u"Run");
  AnswerDelay();
  return Result(Step::Run);
}

HRESULT SimulatedVistrel::SetNotifyClass(const std::u16string& className) {
  Log(u"SetNotifyClass " + className);
  AnswerDelay();
  return Result(Step::NotifyClass);
}

HRESULT SimulatedVistrel::QueryFailure() const { return Result(Step::Query); }

HRESULT SimulatedVistrel::GetProperty(const std::u16string& name, std::u16string& text) {
  Log(u"GetProperty " + name);
  HRESULT result = S_OK;
  UINT send = 0;
  bool crash = false;
  std::optional<std::u16string> set;
  {
    // Copies all that this read needs and then lets go of the mutex. The send below can make the
    // manager call the player again, and that call would need the same mutex for its log entry.
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto found = failures_.find(name); found != failures_.end()) result = found->second;
    if (auto found = sends_.find(name); found != sends_.end()) send = found->second;
    if (auto found = texts_.find(name); found != texts_.end()) set = found->second;
    crash = name == crashDuring_;
  }
  if (send != 0) {
    // SendMessageW returns once the manager has handled the message, so the manager gets it while
    // its own read is still pending.
    if (HWND manager = FindWindowW(kManagerClass, nullptr); manager != nullptr) SendMessageW(manager, send, 0, 0);
  }
  if (crash) {
    Crash();
    return E_FAIL;  // its caller sees the call fail as the program ends
  }
  AnswerDelay();
  // A set text wins even when it is empty. On failure the caller's text is not touched.
  if (SUCCEEDED(result)) text = set ? *set : PlaybackProperty(name);
  return result;
}

std::u16string SimulatedVistrel::PlaybackProperty(const std::u16string& name) const {
  const Track track = Current();
  if (name == u"PlayerState") {
    switch (State()) {
      case Playback::Playing: return u"Play";
      case Playback::Paused: return u"Pause";
      case Playback::Stopped: return u"Stop";
    }
  }
  if (name == u"TrackDuration") {
    // Cut to whole seconds, with the seconds padded to two digits: 215 gives 3:35 and 65 gives
    // 1:05. A length that comes to 0 or less gives an empty text.
    const auto seconds = static_cast<long long>(track.length);
    if (seconds <= 0) return u"";
    const std::u16string rest = Decimal(seconds % 60);
    return Decimal(seconds / 60) + (rest.size() < 2 ? u":0" : u":") + rest;
  }
  if (name == u"TrackNumber") return Decimal(track.number);
  if (name == u"Artist") return track.artist;
  if (name == u"Album") return track.album;
  if (name == u"TrackName") return track.title;
  return u"";
}

}  // namespace players
