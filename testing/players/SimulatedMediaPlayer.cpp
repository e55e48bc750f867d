/*
 * Plays the part of Windows Media Player in two halves. One is a core object on the player's own
 * thread, whose members go through Enter for a chosen crash, delay or failure, then read state
 * with Read or record calls with Log. The other is a control created in the hosting program: when
 * its site answers "Remote" it connects to the core and forwards calls to it. Attach and Detach
 * count such controls, and CloseToControl uses the count to choose between hiding and ending. The
 * state a test sets is guarded by mutex_. A small Media Center player at the end has a window and
 * no objects.
 */
#include "testing/players/SimulatedMediaPlayer.h"

#include <algorithm>
#include <cstdio>

#include "atl/atlhost.h"
#include "platform/com/AxHostFaults.h"
#include "platform/com/ComServers.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/machine/Machine.h"
#include "win/servprov.h"
#include "win/user.h"

namespace players {

namespace {

// The class the running player serves its object under, for the controls that attach to it.
// {7D2B4C30-5E1A-4B6C-8F3D-2A9C0E1B5D10}: this system's own.
constexpr CLSID kPlayerCoreClass{0x7D2B4C30, 0x5E1A, 0x4B6C, {0x8F, 0x3D, 0x2A, 0x9C, 0x0E, 0x1B, 0x5D, 0x10}};

BSTR Bstr(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

std::u16string Text(BSTR text) { return std::u16string(text, SysStringLen(text)); }

// "MM:SS", as the player shows times.
std::u16string Clock(double seconds) {
  // A negative or NaN time counts as 0, since neither compares above it. The cast drops the
  // fraction, so 75.9 becomes 75 and shows as 01:15. There is no hour field: 3725 seconds show as
  // 62:05.
  const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// An object of the player program: each member runs on its thread as a call through a proxy,
// when the player lets it answer at all.
template <class... Interfaces>
class PlayerObject : public platform::Served<Interfaces...> {
 protected:
  PlayerObject(std::string kind, SimulatedMediaPlayer& player)
      : platform::Served<Interfaces...>(std::move(kind)), player_(player) {}

  template <class Body>
  HRESULT Member(const char16_t* member, Body body) {
    return this->Serve([&] {
      const HRESULT entered = player_.Enter(member);
      // The body gives an HRESULT of its own, so a member can still fail after Enter has let it
      // through. A failure from Enter keeps the body from running.
      return FAILED(entered) ? entered : body();
    });
  }
  template <class Out, class Read>
  HRESULT Get(const char16_t* member, Out* out, Read read) {
    if (out == nullptr) return E_POINTER;
    return Member(member, [&] {
      *out = read();
      return S_OK;
    });
  }
  HRESULT Logged(const char16_t* member, std::u16string call) {
    return Member(member, [&] {
      player_.Log(std::move(call));
      return S_OK;
    });
  }

  SimulatedMediaPlayer& player_;
};

class MediaObject final : public PlayerObject<IWMPMedia> {
 public:
  MediaObject(SimulatedMediaPlayer& player, MediaItem item) : PlayerObject("WMPMedia", player), item_(std::move(item)) {}

  HRESULT get_name(BSTR* name) override { return Get(u"name", name, [&] { return Bstr(item_.name); }); }
  HRESULT get_sourceURL(BSTR* url) override { return Get(u"sourceURL", url, [&] { return Bstr(item_.sourceUrl); }); }
  HRESULT get_duration(double* seconds) override { return Get(u"duration", seconds, [&] { return item_.duration; }); }
  HRESULT get_durationString(BSTR* text) override {
    return Get(u"durationString", text, [&] { return Bstr(item_.durationString); });
  }
  HRESULT getItemInfo(BSTR attribute, BSTR* value) override {
    return Get(u"getItemInfo", value, [&] {
      // Attribute names match exactly, case included; one that is not listed succeeds rather than
      // fails.
      const std::u16string name = Text(attribute);
      if (name == u"Album") return Bstr(item_.album);
      if (name == u"Artist") return Bstr(item_.artist);
      if (name == u"WM/TrackNumber") return Bstr(item_.trackNumber);
      return Bstr(u"");
    });
  }

 private:
  const MediaItem item_;
};

class ControlsObject final : public PlayerObject<IWMPControls> {
 public:
  explicit ControlsObject(SimulatedMediaPlayer& player) : PlayerObject("WMPControls", player) {}

  // The transport members add to the log and leave playback alone, so position and state move when
  // the test changes them, not when a client calls play.
  HRESULT play() override { return Logged(u"play", u"play"); }
  HRESULT stop() override { return Logged(u"stop", u"stop"); }
  HRESULT pause() override { return Logged(u"pause", u"pause"); }
  HRESULT fastForward() override { return Logged(u"fastForward", u"fastForward"); }
  HRESULT fastReverse() override { return Logged(u"fastReverse", u"fastReverse"); }
  HRESULT get_currentPosition(double* seconds) override {
    // Read on each call, so one controls object can be kept and polled as playback goes on.
    return Get(u"currentPosition", seconds, [&] { return player_.Read().position; });
  }
  HRESULT get_currentPositionString(BSTR* text) override {
    return Get(u"currentPositionString", text, [&] { return Bstr(player_.Read().positionString); });
  }
};

class PlaylistObject final : public PlayerObject<IWMPPlaylist> {
 public:
  PlaylistObject(SimulatedMediaPlayer& player, std::u16string name)
      : PlayerObject("WMPPlaylist", player), name_(std::move(name)) {}

  HRESULT get_name(BSTR* name) override { return Get(u"playlistName", name, [&] { return Bstr(name_); }); }

 private:
  const std::u16string name_;
};

class PlaylistArrayObject final : public PlayerObject<IWMPPlaylistArray> {
 public:
  PlaylistArrayObject(SimulatedMediaPlayer& player, std::vector<std::u16string> names)
      : PlayerObject("WMPPlaylistArray", player), names_(std::move(names)) {}

  HRESULT get_count(long* count) override {
    return Get(u"count", count, [&] { return static_cast<long>(names_.size()); });
  }
  HRESULT item(long index, IWMPPlaylist** playlist) override {
    if (playlist == nullptr) return E_POINTER;
    *playlist = nullptr;
    return Member(u"item", [&] {
      // Indexes start at 0: with two names, 0 and 1 answer while 2 and -1 give E_INVALIDARG. The
      // sign is tested before the cast to size_t, which would turn -1 into a huge number.
      if (index < 0 || static_cast<size_t>(index) >= names_.size()) return E_INVALIDARG;
      *playlist = new PlaylistObject(player_, names_[static_cast<size_t>(index)]);
      return S_OK;
    });
  }

 private:
  const std::vector<std::u16string> names_;
};

class PlaylistCollectionObject final : public PlayerObject<IWMPPlaylistCollection> {
 public:
  explicit PlaylistCollectionObject(SimulatedMediaPlayer& player) : PlayerObject("WMPPlaylistCollection", player) {}

  HRESULT getByName(BSTR name, IWMPPlaylistArray** playlists) override {
    return Get(u"getByName", playlists, [&] {
      // Each exact match counts, so a library of Jazz, Rock, Jazz gives two entries for Jazz. A
      // name that is not there gives an array with a count of 0, not a null pointer.
      std::vector<std::u16string> found;
      for (const std::u16string& known : player_.Read().playlists)
        if (known == Text(name)) found.push_back(known);
      return new PlaylistArrayObject(player_, std::move(found));
    });
  }
};

// The control, made in the program that hosts it. Attached, it passes every call to the player's
// object; detached, it has nothing to give.
class Control final : public platform::Served<IWMPPlayer4, IObjectWithSite, IConnectionPointContainer> {
 public:
  explicit Control(SimulatedMediaPlayer& player)
      : Served("WMPControl"), player_(player), events_(new platform::ConnectionPoint(IID_IWMPEvents, this)) {}

  HRESULT SetSite(IUnknown* site) override {
    // The old connection goes first, whether the new site is another one, the same or null. A site
    // that does not lead to the player still gives S_OK, and the control then stays detached.
    Detach();
    site_ = site;
    if (site_ != nullptr) AttachThroughSite();
    return S_OK;
  }
  HRESULT GetSite(REFIID riid, void** ppvSite) override {
    if (ppvSite == nullptr) return E_POINTER;
    *ppvSite = nullptr;
    return site_ == nullptr ? E_FAIL : site_->QueryInterface(riid, ppvSite);
  }

  // Without a player a write fails, while the getters below succeed with null. A host that checks
  // just the HRESULT would therefore take a detached control for a player with nothing to play.
  HRESULT put_URL(BSTR url) override { return remote_ ? remote_->put_URL(url) : E_FAIL; }
  HRESULT get_controls(IWMPControls** controls) override {
    return remote_ ? remote_->get_controls(controls) : Nothing(controls);
  }
  HRESULT get_currentMedia(IWMPMedia** media) override {
    return remote_ ? remote_->get_currentMedia(media) : Nothing(media);
  }
  HRESULT get_playlistCollection(IWMPPlaylistCollection** playlists) override {
    return remote_ ? remote_->get_playlistCollection(playlists) : Nothing(playlists);
  }
  HRESULT get_currentPlaylist(IWMPPlaylist** playlist) override {
    return remote_ ? remote_->get_currentPlaylist(playlist) : Nothing(playlist);
  }
  HRESULT put_currentPlaylist(IWMPPlaylist* playlist) override {
    return remote_ ? remote_->put_currentPlaylist(playlist) : E_FAIL;
  }

  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points != nullptr) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    if (player_.Fails(HostingStep::Advise)) return CONNECT_E_NOCONNECTION;
    // A detached control offers a point of its own that nothing fires, so a sink there hears no
    // events, and it is not moved when the control attaches later. Attached, the sink goes to the
    // core's point and hears the player directly.
    if (remote_ == nullptr) {
      platform::ConnectionPoint* points[] = {events_};
      return platform::ConnectionPoint::Find(points, riid, point);
    }
    CComPtr<IConnectionPointContainer> container;
    const HRESULT hr = remote_.QueryInterface(&container);
    return FAILED(hr) ? hr : container->FindConnectionPoint(riid, point);
  }

 private:
  HRESULT QueryFailure(REFIID riid) override {
    return IsEqualGUID(riid, IID_IWMPPlayer4) && player_.Fails(HostingStep::NoPlayer4) ? E_NOINTERFACE : S_OK;
  }
  void Released() override {
    // Detach comes first so that the player's count falls even if the host did not set the site
    // back to null. The last line returns the reference events_ was made with.
    Detach();
    site_.Release();
    events_->Release();
  }

  template <class T>
  static HRESULT Nothing(T** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    return S_OK;
  }

  // Asks the site how to run: "Remote" attaches to the running player.
  void AttachThroughSite() {
    CComPtr<IServiceProvider> provider;
    CComPtr<IWMPRemoteMediaServices> services;
    // A site without the service leaves the control detached and unrecorded: the player hears of a
    // control once its site has been asked for a type.
    if (FAILED(site_->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider))) ||
        FAILED(provider->QueryService(IID_IWMPRemoteMediaServices, IID_IWMPRemoteMediaServices,
                                      reinterpret_cast<void**>(&services))) ||
        services == nullptr)
      return;
    BSTR type = nullptr;
    const HRESULT asked = services->GetServiceType(&type);
    const std::u16string serviceType = SUCCEEDED(asked) ? Text(type) : u"";
    SysFreeString(type);
    // No other answer connects. On failure Release leaves remote_ null, which the rest of the
    // class reads as detached; the type is recorded either way.
    if (serviceType == u"Remote" &&
        FAILED(remote_.CoCreateInstance(kPlayerCoreClass, nullptr, CLSCTX_LOCAL_SERVER)))
      remote_.Release();
    player_.Attach(serviceType, remote_ != nullptr);
  }
  void Detach() {
    // The check pairs each Detach of the player with a counted Attach, so repeated calls cannot
    // take the count below 0. remote_ goes before the player is told, because that call may end
    // the program.
    if (remote_ == nullptr) return;
    remote_.Release();
    player_.Detach();
  }

  SimulatedMediaPlayer& player_;
  platform::ConnectionPoint* events_;
  CComPtr<IUnknown> site_;
  CComPtr<IWMPPlayer4> remote_;
};

}  // namespace

class SimulatedMediaPlayer::Core final : public PlayerObject<IWMPPlayer4, IConnectionPointContainer> {
 public:
  explicit Core(SimulatedMediaPlayer& player)
      : PlayerObject("WMPCore", player), events_(new platform::ConnectionPoint(IID_IWMPEvents, this)) {}

  HRESULT put_URL(BSTR url) override { return Logged(u"URL", u"URL " + Text(url)); }
  HRESULT get_controls(IWMPControls** controls) override {
    return Get(u"controls", controls, [&] { return new ControlsObject(player_); });
  }
  HRESULT get_currentMedia(IWMPMedia** media) override {
    return Get(u"currentMedia", media, [&]() -> IWMPMedia* {
      const auto item = player_.Read().media;
      return item ? new MediaObject(player_, *item) : nullptr;
    });
  }
  HRESULT get_playlistCollection(IWMPPlaylistCollection** playlists) override {
    return Get(u"playlistCollection", playlists, [&] { return new PlaylistCollectionObject(player_); });
  }
  HRESULT get_currentPlaylist(IWMPPlaylist** playlist) override {
    return Get(u"currentPlaylist", playlist, [&]() -> IWMPPlaylist* {
      const auto current = player_.Read().current;
      return current ? new PlaylistObject(player_, *current) : nullptr;
    });
  }
  HRESULT put_currentPlaylist(IWMPPlaylist* playlist) override {
    return Member(u"currentPlaylist", [&] {
      // What counts is the name of the given object, and it need not be one of playlists_. Getting
      // it from this player's own playlist enters "playlistName", so a failure set there comes
      // back from this write, with nothing stored or logged.
      if (playlist == nullptr) return E_POINTER;
      BSTR name = nullptr;
      const HRESULT hr = playlist->get_name(&name);
      if (SUCCEEDED(hr)) {
        player_.Write(Text(name));
        player_.Log(u"currentPlaylist " + Text(name));
      }
      SysFreeString(name);
      return hr;
    });
  }

  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points != nullptr) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    platform::ConnectionPoint* points[] = {events_};
    HRESULT found = E_FAIL;
    const HRESULT entered = Member(u"Advise", [&] { return found = platform::ConnectionPoint::Find(points, riid, point); });
    return FAILED(entered) ? entered : found;
  }

  // On the player's thread.
  void Fire(const std::function<void(IWMPEvents&)>& event) {
    // The cast relies on the point holding each sink as IWMPEvents, the interface it was made for.
    events_->Fire([&](IUnknown* sink) { event(*static_cast<IWMPEvents*>(sink)); });
  }
  size_t Connections() const { return events_->Connections(); }

 private:
  void Released() override { events_->Release(); }

  platform::ConnectionPoint* events_;
};

PlayerSetup SimulatedMediaPlayer::Setup(const MediaPlayerInstall& install) {
  PlayerSetup setup;
  setup.windowClass = kWindowClass;
  setup.executable = install.executable;
  setup.fileVersionMS = install.version;
  setup.visible = install.visible;
  if (install.appPath) setup.registry.push_back({kAppPathsKey, u"", *install.appPath});
  if (install.installDirectory) setup.registry.push_back({kSettingsKey, u"Installation Directory", *install.installDirectory});
  setup.comClasses = {kPlayerCoreClass};
  return setup;
}

// The base is initialised first, so Setup reads install before the move into install_ empties it.
SimulatedMediaPlayer::SimulatedMediaPlayer(MediaPlayerInstall install)
    : SimulatedPlayer(Setup(install)), install_(std::move(install)) {}

SimulatedMediaPlayer::~SimulatedMediaPlayer() {
  End();
  ReleaseCore();
}

void SimulatedMediaPlayer::OnInstalled() {
  if (!install_.control) return;
  auto& servers = platform::Machine::Current().Get<platform::ComServers>();
  servers.Serve({kControlModule, {CLSID_WindowsMediaPlayer}, [this](REFCLSID, REFIID riid, void** object) {
                   if (Fails(HostingStep::CreateControl)) return E_FAIL;
                   // The control starts with one reference. The query adds the host's and Release
                   // drops the first, so a refused interface destroys the control here instead of
                   // leaking it.
                   auto* control = new Control(*this);
                   const HRESULT hr = control->QueryInterface(riid, object);
                   control->Release();
                   return hr;
                 }});
  servers.Register(CLSID_WindowsMediaPlayer, kControlModule);
}

void SimulatedMediaPlayer::OnStarted(HWND) {
  ReleaseCore();  // what a crashed run left
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Left set, this would end the new run when its last control detaches. attached_ is not reset,
    // because a control from the crashed run still takes its own count back when it detaches.
    closingToControl_ = false;
  }
  // No playback state maps to this value, so the first change of a new run is reported.
  lastPlayState_ = wmppsUndefined;
  core_ = new Core(*this);
  ServeClass(kPlayerCoreClass, [this](REFIID riid, void** object) { return core_->QueryInterface(riid, object); });
}

void SimulatedMediaPlayer::OnEnding() { ReleaseCore(); }

void SimulatedMediaPlayer::ReleaseCore() {
  if (core_ != nullptr) core_->Release();
  core_ = nullptr;
}

void SimulatedMediaPlayer::OnPlaybackChanged() {
  SetWindowTextW(MainWindow(), kTitle);
  const Playback playback = State();
  const long state = playback == Playback::Playing ? wmppsPlaying
                     : playback == Playback::Paused ? wmppsPaused
                                                     : wmppsStopped;
  // A change of track during playback sends no event; a change from playing to paused sends one.
  // The window title stays the same either way.
  if (state == lastPlayState_) return;
  lastPlayState_ = state;
  if (core_ != nullptr) core_->Fire([&](IWMPEvents& sink) { sink.PlayStateChange(state); });
}

void SimulatedMediaPlayer::SetMedia(std::optional<MediaItem> item) {
  std::lock_guard<std::mutex> lock(mutex_);
  media_ = std::move(item);
}

void SimulatedMediaPlayer::SetNoMedia(bool none) {
  std::lock_guard<std::mutex> lock(mutex_);
  noMedia_ = none;
}

void SimulatedMediaPlayer::SetPositionString(std::optional<std::u16string> text) {
  std::lock_guard<std::mutex> lock(mutex_);
  positionString_ = std::move(text);
}

void SimulatedMediaPlayer::SetPlaylists(std::vector<std::u16string> names) {
  std::lock_guard<std::mutex> lock(mutex_);
  playlists_ = std::move(names);
}

void SimulatedMediaPlayer::SetCurrentPlaylist(std::optional<std::u16string> name) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = std::move(name);
}

std::optional<std::u16string> SimulatedMediaPlayer::CurrentPlaylist() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

void SimulatedMediaPlayer::FailMember(const std::u16string& member, HRESULT result) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (SUCCEEDED(result))
    failures_.erase(member);
  else
    failures_[member] = result;
}

void SimulatedMediaPlayer::CrashInside(const std::u16string& member) {
  std::lock_guard<std::mutex> lock(mutex_);
  crashInside_ = member;
}

void SimulatedMediaPlayer::FailHosting(HostingStep step, bool fail) {
  auto& faults = platform::Machine::Current().Get<platform::AxHostFaults>();
  // The three steps named here are faults of the machine's ActiveX host and return early, so Fails
  // does not report them. The others are kept in hostingFailures_, which the control asks about as
  // it goes.
  switch (step) {
    case HostingStep::HostWindow:
      faults.RefuseWindows(fail);
      return;
    case HostingStep::NoObjectWithSite:
      faults.HoldBack(IID_IObjectWithSite, fail);
      return;
    case HostingStep::NoHostWindow:
      faults.HoldBack(IID_IAxWinHostWindow, fail);
      return;
    default:
      break;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Erased before it is added, so a step is in the list once at most and a single call with false
  // clears it.
  std::erase(hostingFailures_, step);
  if (fail) hostingFailures_.push_back(step);
}

bool SimulatedMediaPlayer::Fails(HostingStep step) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(hostingFailures_.begin(), hostingFailures_.end(), step) != hostingFailures_.end();
}

void SimulatedMediaPlayer::Fire(const std::function<void(IWMPEvents&)>& event) {
  OnPlayer([&] {
    if (core_ != nullptr) core_->Fire(event);
  });
}

void SimulatedMediaPlayer::CloseToControl() {
  bool attached = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    attached = attached_ > 0;
    // Set before the event goes out, and the lock let go, because a sink may detach from inside
    // SwitchedToControl: Detach then takes mutex_ and has to see the flag.
    closingToControl_ = attached;
  }
  if (attached) {
    SetVisible(false);
    Fire([](IWMPEvents& sink) { sink.SwitchedToControl(); });
    return;
  }
  OnPlayer([&] { DestroyWindow(MainWindow()); });
  WaitUntilEnded(INFINITE);
}

void SimulatedMediaPlayer::Attach(const std::u16string& serviceType, bool attached) {
  std::lock_guard<std::mutex> lock(mutex_);
  serviceTypes_.push_back(serviceType);
  if (attached) ++attached_;
}

void SimulatedMediaPlayer::Detach() {
  bool end = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --attached_;
    // With two controls on a closing player, the first detach leaves 1 and the player runs on; the
    // second reaches 0 and ends it. Clearing the flag lets this happen once per close. The window
    // is destroyed after the lock is gone, since ending runs other code of the player.
    end = closingToControl_ && attached_ == 0;
    if (end) closingToControl_ = false;
  }
  if (end) OnPlayer([&] { DestroyWindow(MainWindow()); });
}

std::vector<std::u16string> SimulatedMediaPlayer::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<std::u16string> SimulatedMediaPlayer::ServiceTypes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return serviceTypes_;
}

int SimulatedMediaPlayer::Attached() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return attached_;
}

size_t SimulatedMediaPlayer::Connections() const {
  size_t connections = 0;
  const_cast<SimulatedMediaPlayer*>(this)->OnPlayer([&] {
    if (core_ != nullptr) connections = core_->Connections();
  });
  return connections;
}

HRESULT SimulatedMediaPlayer::Enter(const std::u16string& member) {
  HRESULT result = S_OK;
  bool crash = false;
  {
    // Copied first, so the delay runs with mutex_ free and a test can still change settings
    // meanwhile. Such a change reaches the next call, not this one.
    std::lock_guard<std::mutex> lock(mutex_);
    crash = member == crashInside_;
    if (auto found = failures_.find(member); found != failures_.end()) result = found->second;
  }
  if (crash) Crash();
  AnswerDelay();
  return result;
}

void SimulatedMediaPlayer::Log(std::u16string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

SimulatedMediaPlayer::Status SimulatedMediaPlayer::Read() const {
  const Track track = Current();
  const Playback playback = State();
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<MediaItem> media = media_;
  // An item from the test wins over the played track. Without one, an item is made unless playback
  // is stopped with a blank title, so a stopped player still shows a track that has a title.
  if (!media && !(playback == Playback::Stopped && track.title.empty())) {
    const std::string digits = track.number > 0 ? std::to_string(track.number) : "";
    const std::u16string number(digits.begin(), digits.end());
    // The values go in by position, so they must follow the order of MediaItem's fields. A
    // 215-second file titled Song gives "03:35" and C:\Music\Song.wma; a stream gives its own
    // address.
    media = MediaItem{track.title, track.album, track.artist, number, track.length, Clock(track.length),
                      track.streamUrl.empty() ? u"C:\\Music\\" + track.title + u".wma" : track.streamUrl};
  }
  // Comes last, so it also hides an item set with SetMedia.
  if (noMedia_) media.reset();
  return {media, track.position, positionString_.value_or(Clock(track.position)), playlists_, current_};
}

void SimulatedMediaPlayer::Write(std::u16string currentPlaylist) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = std::move(currentPlaylist);
}

namespace {

// Lists no registry values or COM classes, so a client has the window and the executable to find
// it by.
PlayerSetup MediaCenterSetup() {
  PlayerSetup setup;
  setup.windowClass = u"eHome Render Window";
  setup.executable = u"C:\\WINDOWS\\ehome\\ehshell.exe";
  return setup;
}

}  // namespace

SimulatedMediaCenter::SimulatedMediaCenter() : SimulatedPlayer(MediaCenterSetup()) {}

// The title is the same whatever plays, so it tells a client nothing about the track.
void SimulatedMediaCenter::OnPlaybackChanged() { SetWindowTextW(MainWindow(), u"Windows Media Center"); }

}  // namespace players
