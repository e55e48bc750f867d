/*
 * Plays the part of iTunes on a test machine: a window plus a tree of COM objects that a program
 * under test reaches by activating the application class. Members such as Play or Name pass
 * through Enter, which applies the event, crash, delay or failure the test has chosen before the
 * member's body runs. Bodies that need current state take a snapshot with Read, and writes are
 * recorded with Log, so a test can set state from its own thread while the player answers on
 * another. mutex_ guards that state; application_ has no lock and is reached on the player's
 * thread while the program runs.
 */
#include "testing/players/SimulatedITunes.h"

#include "platform/com/ConnectionPoint.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/user.h"

namespace players {

namespace {

// A served object of the player. Each reference it hands to another program is counted in the
// player's held references: the one it is made with unless the player keeps that one itself
// (ReleaseOwn lets go of it), and every later one.
template <class... Interfaces>
class PlayerObject : public platform::Served<Interfaces...> {
  using Base = platform::Served<Interfaces...>;

 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    const HRESULT result = Base::QueryInterface(riid, object);
    if (SUCCEEDED(result)) ++*held_;
    return result;
  }
  ULONG AddRef() override {
    ++*held_;
    return Base::AddRef();
  }
  ULONG Release() override {
    // The count drops first because Base::Release may destroy the object, and held_ goes with it.
    --*held_;
    return Base::Release();
  }
  // Calls the base directly, so the held count stays as it is: the player's own reference was
  // never added to it.
  void ReleaseOwn() { Base::Release(); }

 protected:
  PlayerObject(std::string kind, SimulatedITunes& itunes, bool ownedByPlayer = false)
      : Base(std::move(kind)), itunes_(itunes), held_(itunes.HeldCounter()) {
    // With ownedByPlayer set, the first reference stays with the player. Otherwise the member that
    // creates the object passes it straight to its caller, which gives it back through Release.
    if (!ownedByPlayer) ++*held_;
  }

  // The member's body, on the player's thread, when the member answers at all.
  template <class Body>
  HRESULT Member(const char16_t* member, Body body) {
    return this->Serve([&] {
      const HRESULT entered = itunes_.Enter(member);
      if (SUCCEEDED(entered)) body();
      return entered;
    });
  }

  SimulatedITunes& itunes_;

 private:
  // Shared ownership keeps the counter valid when a client releases an object after the player is
  // gone.
  const std::shared_ptr<std::atomic<int>> held_;
};

// An automation object of the player that answers no type information: its members are called
// directly.
template <class... Interfaces>
class Automation : public PlayerObject<Interfaces...> {
 public:
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 protected:
  using PlayerObject<Interfaces...>::PlayerObject;
  using PlayerObject<Interfaces...>::Member;
  using PlayerObject<Interfaces...>::itunes_;

  // A property: what `read` gives, in `out`.
  template <class Result, class Read>
  HRESULT Get(const char16_t* member, Result* out, Read read) {
    // A null pointer is turned away before Enter, so such a call fires no event, meets no crash
    // and takes no delay. When Enter fails, out is left as the caller had it.
    if (out == nullptr) return E_POINTER;
    return Member(member, [&] { *out = read(); });
  }
  // A write the player logs as `call`.
  HRESULT Logged(const char16_t* member, std::u16string call) {
    // The text is built before the call but logged in the body, so a member told to fail leaves no
    // entry.
    return Member(member, [&] { itunes_.Log(std::move(call)); });
  }
};

BSTR Text(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

std::u16string Number(int value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

class TrackObject final : public Automation<IITURLTrack> {
 public:
  // The track is a copy taken when the object is made, so a client that keeps it goes on reading
  // the old song after the player moves on.
  TrackObject(SimulatedITunes& itunes, Track track) : Automation("iTunesTrack", itunes), track_(std::move(track)) {}

  HRESULT get_Index(long* index) override { return Get(u"Index", index, [&] { return long{track_.number}; }); }
  HRESULT get_Name(BSTR* name) override { return Get(u"Name", name, [&] { return Text(track_.title); }); }
  HRESULT get_Artist(BSTR* artist) override { return Get(u"Artist", artist, [&] { return Text(track_.artist); }); }
  HRESULT get_Album(BSTR* album) override { return Get(u"Album", album, [&] { return Text(track_.album); }); }
  HRESULT get_Duration(long* seconds) override {
    return Get(u"Duration", seconds, [&] { return static_cast<long>(track_.length); });
  }
  HRESULT get_URL(BSTR* url) override { return Get(u"URL", url, [&] { return Text(track_.streamUrl); }); }

 private:
  // Only a stream's track is a URL track.
  HRESULT QueryFailure(REFIID riid) override {
    // The class has get_URL for a file's track too, so the refusal has to come at the query;
    // without it a client could not tell a file from a stream by its interface.
    return IsEqualGUID(riid, IID_IITURLTrack) && track_.streamUrl.empty() ? E_NOINTERFACE : S_OK;
  }

  const Track track_;
};

class PlaylistObject final : public Automation<IITPlaylist> {
 public:
  // The current playlist reads and writes the player's settings; a library playlist has defaults.
  PlaylistObject(SimulatedITunes& itunes, std::u16string name, bool current)
      : Automation("iTunesPlaylist", itunes), name_(std::move(name)), current_(current) {}

  HRESULT PlayFirstTrack() override { return Logged(u"PlayFirstTrack", u"PlayFirstTrack " + name_); }
  HRESULT get_Shuffle(VARIANT_BOOL* shuffle) override {
    return Get(u"Shuffle", shuffle, [&] { return Settings().shuffle; });
  }
  HRESULT put_Shuffle(VARIANT_BOOL shuffle) override {
    return Member(u"Shuffle", [&] {
      // The whole settings are read, one field is changed and the whole is stored, so the repeat
      // mode survives a shuffle write. VARIANT_TRUE is -1, so turning shuffle on logs "Shuffle
      // -1".
      ITunesPlaylist settings = Settings();
      settings.shuffle = shuffle;
      Store(settings, u"Shuffle " + Number(shuffle));
    });
  }
  HRESULT get_SongRepeat(ITPlaylistRepeatMode* repeat) override {
    return Get(u"SongRepeat", repeat, [&] { return Settings().repeat; });
  }
  HRESULT put_SongRepeat(ITPlaylistRepeatMode repeat) override {
    return Member(u"SongRepeat", [&] {
      ITunesPlaylist settings = Settings();
      settings.repeat = repeat;
      Store(settings, u"SongRepeat " + Number(repeat));
    });
  }
  // Its own member name keeps it apart from a track's Name, so a test can fail one without the
  // other.
  HRESULT get_Name(BSTR* name) override { return Get(u"PlaylistName", name, [&] { return Text(name_); }); }

 private:
  ITunesPlaylist Settings() const {
    // Looked up on each call, so a kept object of the current playlist follows what
    // SetCurrentPlaylist sets later, though its name stays. With no current playlist, or for a
    // library one, the answer is shuffle and repeat off.
    const auto current = itunes_.Read().current;
    return current_ && current ? *current : ITunesPlaylist{name_};
  }
  void Store(const ITunesPlaylist& settings, std::u16string call) {
    if (current_) itunes_.Write(settings);
    itunes_.Log(std::move(call));
  }

  const std::u16string name_;
  const bool current_;
};

class PlaylistsObject final : public Automation<IITPlaylistCollection> {
 public:
  explicit PlaylistsObject(SimulatedITunes& itunes) : Automation("iTunesPlaylists", itunes) {}

  HRESULT get_ItemByName(BSTR name, IITPlaylist** playlist) override {
    // The match is exact, case included. An unknown name succeeds with a null playlist, so the
    // caller has to check the pointer as well as the result.
    return Get(u"ItemByName", playlist, [&]() -> IITPlaylist* {
      const std::u16string wanted(name, SysStringLen(name));
      for (const std::u16string& known : itunes_.Read().library)
        if (known == wanted) return new PlaylistObject(itunes_, known, false);
      return nullptr;
    });
  }
};

class SourceObject final : public Automation<IITSource> {
 public:
  explicit SourceObject(SimulatedITunes& itunes) : Automation("iTunesSource", itunes) {}

  HRESULT get_Playlists(IITPlaylistCollection** playlists) override {
    return Get(u"Playlists", playlists, [&] { return new PlaylistsObject(itunes_); });
  }
};

// The application's point for _IiTunesEvents: the machine's connection point, with the player's
// failures and log on its advise and unadvise.
class EventPoint final : public PlayerObject<IConnectionPoint> {
 public:
  EventPoint(SimulatedITunes& itunes, IConnectionPointContainer* application)
      : PlayerObject("iTunesEventPoint", itunes, true),
        point_(new platform::ConnectionPoint(DIID__IiTunesEvents, application)) {}

  HRESULT GetConnectionInterface(IID* iid) override { return point_->GetConnectionInterface(iid); }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
    return point_->GetConnectionPointContainer(container);
  }
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    if (cookie != nullptr) *cookie = 0;
    // The empty body is there for Enter's effects. The real advise follows outside it, because
    // Member reports Enter's result and not one from the body.
    if (const HRESULT entered = Member(u"Advise", [] {}); FAILED(entered)) return entered;
    const HRESULT advised = point_->Advise(sink, cookie);
    if (SUCCEEDED(advised)) itunes_.LogAdvise(u"Advise " + Number(static_cast<int>(*cookie)));
    return advised;
  }
  HRESULT Unadvise(DWORD cookie) override {
    if (const HRESULT entered = Member(u"Unadvise", [] {}); FAILED(entered)) return entered;
    const HRESULT unadvised = point_->Unadvise(cookie);
    if (SUCCEEDED(unadvised)) itunes_.LogAdvise(u"Unadvise " + Number(static_cast<int>(cookie)));
    return unadvised;
  }
  HRESULT EnumConnections(IEnumConnections** connections) override { return point_->EnumConnections(connections); }

  // On the player's thread.
  void Fire(DISPID event) { point_->FireInvoke(event); }
  size_t Connections() const { return point_->Connections(); }

 private:
  void Released() override { point_->Release(); }

  platform::ConnectionPoint* const point_;
};

}  // namespace

class SimulatedITunes::Application final : public Automation<IiTunes, IConnectionPointContainer> {
 public:
  explicit Application(SimulatedITunes& itunes)
      : Automation("iTunesApp", itunes, true), events_(new EventPoint(itunes, this)) {}

  HRESULT get_PlayerPosition(long* seconds) override {
    return Get(u"PlayerPosition", seconds, [&] { return static_cast<long>(itunes_.Current().position); });
  }
  HRESULT get_PlayerState(ITPlayerState* state) override {
    return Get(u"PlayerState", state, [&] { return itunes_.Read().playerState; });
  }
  HRESULT get_CurrentTrack(IITTrack** track) override {
    return Get(u"CurrentTrack", track, [&]() -> IITTrack* {
      const Status status = itunes_.Read();
      return status.noTrack ? nullptr : new TrackObject(itunes_, status.track);
    });
  }
  HRESULT OpenURL(BSTR url) override { return Logged(u"OpenURL", u"OpenURL " + std::u16string(url, SysStringLen(url))); }
  HRESULT get_LibrarySource(IITSource** source) override {
    return Get(u"LibrarySource", source, [&] { return new SourceObject(itunes_); });
  }
  HRESULT get_CurrentPlaylist(IITPlaylist** playlist) override {
    return Get(u"CurrentPlaylist", playlist, [&]() -> IITPlaylist* {
      const auto current = itunes_.Read().current;
      return current ? new PlaylistObject(itunes_, current->name, true) : nullptr;
    });
  }
  // The transport members are logged and no more, so a client that pauses still reads a playing
  // player until the test changes the playback.
  HRESULT Play() override { return Logged(u"Play", u"Play"); }
  HRESULT Pause() override { return Logged(u"Pause", u"Pause"); }
  HRESULT Stop() override { return Logged(u"Stop", u"Stop"); }
  HRESULT FastForward() override { return Logged(u"FastForward", u"FastForward"); }
  HRESULT Rewind() override { return Logged(u"Rewind", u"Rewind"); }

  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points != nullptr) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    // Answers a request for another interface: the body then leaves early while Member still
    // reports success, so the outcome travels in found. A failure from Enter takes precedence over
    // it.
    HRESULT found = CONNECT_E_NOCONNECTION;
    const HRESULT entered = Member(u"FindConnectionPoint", [&] {
      if (!IsEqualGUID(riid, DIID__IiTunesEvents)) return;
      // The overridden AddRef counts this reference as held, which balances the client's later
      // Release.
      events_->AddRef();
      *point = events_;
      found = S_OK;
    });
    return FAILED(entered) ? entered : found;
  }

  // On the player's thread.
  void Fire(DISPID event) { events_->Fire(event); }
  size_t Connections() const { return events_->Connections(); }

 private:
  void Released() override { events_->ReleaseOwn(); }

  EventPoint* const events_;
};

PlayerSetup SimulatedITunes::Setup(const ITunesInstall& install) {
  PlayerSetup setup;
  setup.windowClass = kWindowClass;
  setup.executable = install.executable;
  setup.fileVersionMS = install.version;
  // Keeps the last backslash: C:\Program Files\iTunes\iTunes.exe gives C:\Program Files\iTunes\. A
  // bare file name gives no folder, as npos + 1 wraps to 0.
  const std::u16string folder = install.executable.substr(0, install.executable.rfind(u'\\') + 1);
  if (install.appPaths) {
    const RegistryText path{kAppPathsKey, u"Path", folder};
    const RegistryText main{kAppPathsKey, u"", install.executable};
    setup.registry = install.pathFirst ? std::vector{path, main} : std::vector{main, path};
  }
  if (install.openCommand)
    setup.registry.push_back({kOpenCommandKey, u"", u"\"" + install.executable + u"\" \"%1\""});
  if (install.comClass) setup.comClasses = {CLSID_iTunesApp};
  return setup;
}

SimulatedITunes::SimulatedITunes(ITunesInstall install)
    : SimulatedPlayer(Setup(install)), programFile_(install.programFile) {}

// End has to run here, while OnEnding still dispatches to this class and its members exist; in the
// base destructor both would be gone. The release after it covers a run that ended without
// OnEnding, and does nothing otherwise.
SimulatedITunes::~SimulatedITunes() {
  End();
  ReleaseApplication();
}

void SimulatedITunes::OnInstalled() {
  if (!programFile_) DeleteFileW(SimulatedPlayer::Setup().executable.c_str());
}

void SimulatedITunes::OnStarted(HWND) {
  ReleaseApplication();  // what a crashed run left
  // Made before the class is served, since the factory below uses application_ without a null
  // check.
  application_ = new Application(*this);
  ServeClass(CLSID_iTunesApp, [this](REFIID riid, void** object) {
    HRESULT activation = S_OK;
    bool nullObject = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      activation = activation_;
      nullObject = nullObject_;
    }
    if (FAILED(activation) || nullObject) {
      *object = nullptr;
      return activation;
    }
    return application_->QueryInterface(riid, object);
  });
}

void SimulatedITunes::OnEnding() { ReleaseApplication(); }

// Calling it again does nothing, as the pointer is cleared. It drops just the player's own
// reference: those that clients hold keep the object alive.
void SimulatedITunes::ReleaseApplication() {
  if (application_ != nullptr) application_->ReleaseOwn();
  application_ = nullptr;
}

void SimulatedITunes::OnPlaybackChanged() {
  const Track track = Current();
  SetWindowTextW(MainWindow(), State() == Playback::Stopped ? u"iTunes" : track.title.c_str());
}

void SimulatedITunes::SetPlayerState(std::optional<int> state) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = state;
}

void SimulatedITunes::SetNoCurrentTrack(bool none) {
  std::lock_guard<std::mutex> lock(mutex_);
  noTrack_ = none;
}

void SimulatedITunes::SetLibraryPlaylists(std::vector<std::u16string> names) {
  std::lock_guard<std::mutex> lock(mutex_);
  library_ = std::move(names);
}

void SimulatedITunes::SetCurrentPlaylist(std::optional<ITunesPlaylist> playlist) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = std::move(playlist);
}

std::optional<ITunesPlaylist> SimulatedITunes::CurrentPlaylist() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

void SimulatedITunes::SetActivation(HRESULT result, bool nullObject) {
  std::lock_guard<std::mutex> lock(mutex_);
  activation_ = result;
  nullObject_ = nullObject;
}

void SimulatedITunes::FailMember(const std::u16string& member, HRESULT result) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Any success code clears the entry, S_FALSE included, so failures_ holds nothing but failures
  // and Enter need not check.
  if (SUCCEEDED(result))
    failures_.erase(member);
  else
    failures_[member] = result;
}

void SimulatedITunes::FireInside(const std::u16string& member, DISPID event) {
  std::lock_guard<std::mutex> lock(mutex_);
  inside_[member] = event;
}

void SimulatedITunes::CrashInside(const std::u16string& member) {
  std::lock_guard<std::mutex> lock(mutex_);
  crashInside_ = member;
}

void SimulatedITunes::FireEvent(DISPID event) {
  OnPlayer([&] {
    if (application_ != nullptr) application_->Fire(event);
  });
}

// The event goes first, while the sinks are still connected. DestroyWindow works only on the
// thread that created the window, hence OnPlayer; the wait then holds the caller until the program
// has ended.
void SimulatedITunes::Quit() {
  FireEvent(ITEventQuitting);
  HWND main = MainWindow();
  OnPlayer([&] { DestroyWindow(main); });
  WaitUntilEnded(INFINITE);
}

std::vector<std::u16string> SimulatedITunes::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

size_t SimulatedITunes::Connections() const {
  size_t connections = 0;
  const_cast<SimulatedITunes*>(this)->OnPlayer([&] {
    if (application_ != nullptr) connections = application_->Connections();
  });
  return connections;
}

HRESULT SimulatedITunes::Enter(const std::u16string& member) {
  std::optional<DISPID> event;
  HRESULT result = S_OK;
  bool crash = false;
  {
    // The settings are copied and the lock let go before anything acts on them: a sink called by
    // Fire may call back into a member, which would block on mutex_ if it were still held.
    std::lock_guard<std::mutex> lock(mutex_);
    crash = member == crashInside_;
    if (auto found = inside_.find(member); found != inside_.end()) event = found->second;
    if (auto found = failures_.find(member); found != failures_.end()) result = found->second;
  }
  // Sinks hear the event before a crash, a crash comes before the delay, and a chosen failure is
  // returned last. With both an event and a failure set, the event still goes out.
  if (event && application_ != nullptr) application_->Fire(*event);
  if (crash) Crash();
  AnswerDelay();
  return result;
}

void SimulatedITunes::Log(std::u16string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

void SimulatedITunes::LogAdvise(std::u16string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  advises_.push_back(std::move(call));
}

std::vector<std::u16string> SimulatedITunes::Advises() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return advises_;
}

SimulatedITunes::Status SimulatedITunes::Read() const {
  const Track track = Current();
  const Playback playback = SimulatedPlayer::State();
  std::lock_guard<std::mutex> lock(mutex_);
  // Paused playback reads as stopped, since Playing alone gives ITPlayerStatePlaying. A state set
  // by the test then wins, whatever its number.
  ITPlayerState playerState = playback == Playback::Playing ? ITPlayerStatePlaying : ITPlayerStateStopped;
  if (state_) playerState = static_cast<ITPlayerState>(*state_);
  // A stopped player that still has a titled track keeps offering it; the track is missing when
  // the title is blank too, or when the test says so.
  return {track, playerState, noTrack_ || (playback == Playback::Stopped && track.title.empty()), library_, current_};
}

void SimulatedITunes::Write(const ITunesPlaylist& playlist) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = playlist;
}

}  // namespace players
