/*
 * Drives iTunes through COM when the installed version is recent enough, and otherwise just shows
 * its window title. The constructor settles which. Connect then creates the application object and
 * advises an event sink; OnEvent turns iTunes's events into flags that later calls test. Reachable
 * lets go of the object once iTunes is quitting, and Checked does so when a call shows the server
 * is gone. Update also stores the play state, so GetPlayState answers as of the last update that
 * read it.
 */
#include "speaker/MediaAccess/MediaITPlayer.h"

#include <algorithm>
#include <functional>

#include "speaker/MediaAccess/CIiTunesEvents.h"
#include "speaker/MediaAccess/FileVersion.h"
#include "speaker/MediaAccess/ServerGone.h"
#include "speaker/Util/RadioStationUtil.h"
#include "speaker/device/CvTrace.h"
#include "speaker/device/GlobalFlags.h"
#include "win/com.h"
#include "win/errors.h"
#include "win/registry.h"
#include "win/user.h"

// Raised when iTunes is about to ask the user whether to quit. It stays set until SetQuitRequested
// or a new manager clears it.
int g_bITunesQuitRequested = 0;

namespace {

// Where the installation names iTunes: the open command on Vista, App Paths before it.
LPCWSTR InstallKey() {
  return g_bVista ? u"SOFTWARE\\Classes\\Applications\\iTunes.exe\\shell\\open\\command"
                  : u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\itunes.exe";
}

// "quote, path, quote, arguments" to the bare path; without two quotes, nothing.
CString PathOfCommand(const CString& command) {
  const int first = command.Find(u'"');
  // Starts one past the first quote, or it would find the same one again. For "C:\a.exe" %1 the
  // quotes are at 0 and 9: Left(9) drops the closing quote and what follows, Mid(1) the opening
  // one.
  const int second = first < 0 ? -1 : command.Find(u'"', first + 1);
  if (second < 0) return CString();
  return command.Left(second).Mid(1);
}

// A string iTunes returns, freed with its holder.
struct ReadText {
  BSTR text = nullptr;
  ReadText() = default;
  // Two holders of one string would free it twice.
  ReadText(const ReadText&) = delete;
  ReadText& operator=(const ReadText&) = delete;
  ~ReadText() { SysFreeString(text); }
  // Lets a holder be passed straight to a getter. It does not free a string already held, so use a
  // holder for one result.
  BSTR* operator&() { return &text; }
  // A null string has length 0, so a getter that wrote nothing gives an empty text.
  CString Text() const { return CString(text, static_cast<int>(SysStringLen(text))); }
};

CMediaControl::PlayState PlayStateOf(ITPlayerState state, long position) {
  switch (state) {
    case ITPlayerStateStopped:
      // iTunes reports a pause as stopped, and the position decides: stopped at 42 seconds is
      // Paused, at 0 Stopped.
      return position == 0 ? CMediaControl::Stopped : CMediaControl::Paused;
    case ITPlayerStatePlaying:
      return CMediaControl::Playing;
    case ITPlayerStateFastForward:
      return CMediaControl::FastForwarding;
    case ITPlayerStateRewind:
      return CMediaControl::Rewinding;
    default:
      return CMediaControl::PlayStateUnknown;
  }
}

}  // namespace

CITunesPlayerManager::CITunesPlayerManager()
    : WindowPlayerManager({u"MediaITPlayer", 1, u"iTunes", u"iTunes"}) {
  g_bITunesQuitRequested = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, InstallKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  WCHAR name[522] = {};
  DWORD nameLength = 522;
  WCHAR data[262] = {};  // 522 bytes and our terminator
  // Counted in bytes, while nameLength above counts characters.
  DWORD dataSize = 522;
  DWORD type = 0;
  const LONG read = RegEnumValueW(key, 0, name, &nameLength, nullptr, &type, reinterpret_cast<LPBYTE>(data), &dataSize);
  if (read != ERROR_SUCCESS) {
    CvTrace(u"Error: code: %d\n", static_cast<int>(read));
  } else {
    // Registry text may come without a terminator. A full read of 522 bytes puts it at index 261,
    // the last element.
    data[std::min<DWORD>(dataSize, 522) / sizeof(WCHAR)] = 0;
    const CString path = g_bVista ? PathOfCommand(data) : CString(data);
    // Needs a version above 4.4: 4.5 is 0x00040005 and passes, while 4.4 with any later digits
    // does not. An unreadable file gives 0 and so goes without COM.
    comSupported_ = !path.IsEmpty() && FileVersionMS(path) > 0x00040004 ? 1 : 0;
  }
  RegCloseKey(key);
}

CITunesPlayerManager::~CITunesPlayerManager() {
  DropEvents();
  application_.Release();
}

int CITunesPlayerManager::Connect() {
  CvTrace(u"MediaITPlayer: Connecting to iTunes\n");
  if (!comSupported_) {
    // Without COM the window is the whole connection, so holding one is enough.
    const bool held = playerWindow_ != nullptr;
    if (held) state_ = Connected;
    CvTrace(u"MediaITPlayer: Done Connect\n");
    return held ? 0 : 1;
  }
  CoInitialize(nullptr);  // kept past WM_DESTROY's CoUninitialize until the managers have let go
  // Checked before the object is created, because creating a local server would start an iTunes
  // that is not running.
  if (playerWindow_ == nullptr) return 1;
  CvTrace(u"MediaITPlayer: START:: CoCreateInstance on iTunes\n");
  IiTunes* created = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_iTunesApp, nullptr, CLSCTX_LOCAL_SERVER, IID_IiTunes,
                                      reinterpret_cast<void**>(&created));
  CvTrace(u"MediaITPlayer: END:: CoCreateInstance on iTunes\n");
  if (FAILED(hr) || created == nullptr) {
    if (created != nullptr) created->Release();
    return 1;
  }
  // Takes over the reference that creation returned, without adding another.
  application_.Attach(created);
  // Kept for LetGo, which uses it to tell a closed iTunes from a lost connection.
  connectedWindow_ = playerWindow_;
  // Both flags may be left over from the last connection: a quitting iTunes turns comEnabled_ off,
  // and the new one need not send an event to turn it on.
  quitting_ = false;
  comEnabled_ = 1;
  application_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&source_));
  CComObject<CIiTunesEvents>* sink = nullptr;
  HRESULT advised = CComObject<CIiTunesEvents>::CreateInstance(&sink);
  if (SUCCEEDED(advised)) {
    // A CComObject starts with a count of 0; this reference is the manager's own, given back in
    // DropEvents.
    sink->AddRef();
    // Set before advising, since events may arrive from then on.
    sink->m_pManager = this;
    sink_ = sink;
    advised = AtlAdvise(source_, sink->GetUnknown(), DIID__IiTunesEvents, &cookie_);
  }
  if (FAILED(advised)) {
    // Undoes the half-made connection: without its events the manager would not learn that iTunes
    // is quitting or refusing calls.
    Disconnect();
    return advised;
  }
  OpenPendingMedia();
  CvTrace(u"MediaITPlayer: Done Connect\n");
  state_ = Connected;
  return advised;
}

void CITunesPlayerManager::Disconnect() {
  CvTrace(u"MediaITPlayer: Disconnecting from iTunes\n");
  if (comSupported_) {
    DropEvents();
    application_.Release();
  } else {
    // Without COM the window is what marks the connection, so it is forgotten; with COM the handle
    // stays.
    playerWindow_ = nullptr;
  }
  CvTrace(u"MediaITPlayer: Disconnecting from iTunes done.\n");
  state_ = Disconnected;
}

// The order matters: unadvising needs the source, and the sink loses its way back to the manager
// before it is released, because iTunes may still hold a reference to it. The cleared members make
// a second call harmless.
void CITunesPlayerManager::DropEvents() {
  if (source_ != nullptr && cookie_ != 0) AtlUnadvise(source_, DIID__IiTunesEvents, cookie_);
  cookie_ = 0;
  source_.Release();
  if (sink_ != nullptr) {
    sink_->m_pManager = nullptr;
    static_cast<IDispatch*>(sink_)->Release();
  }
  sink_ = nullptr;
}

// Just sets flags. Releasing the application is left to Reachable, outside the event call.
void CITunesPlayerManager::OnEvent(DISPID event) {
  switch (event) {
    case ITEventCOMCallsDisabled:
      comEnabled_ = 0;
      break;
    case ITEventQuitting:
      comEnabled_ = 0;
      quitting_ = true;
      break;
    case ITEventCOMCallsEnabled:
      comEnabled_ = 1;
      break;
    case ITEventAboutToPromptUserToQuit:
      g_bITunesQuitRequested = 1;
      break;
    default:
      break;
  }
}

int CITunesPlayerManager::OpenUrl(CString url) {
  if (!Reachable()) return E_FAIL;
  BSTR text = SysAllocString(url);
  const HRESULT hr = application_->OpenURL(text);
  // An input string stays the caller's, so it is freed whether the call succeeded or not.
  SysFreeString(text);
  if (SUCCEEDED(hr)) return 0;
  CvTrace(u"Error: could not open URL\n");
  return E_FAIL;
}

int CITunesPlayerManager::PlayPlaylist(CString name) {
  if (!Reachable()) return E_FAIL;
  CComPtr<IITSource> library;
  CComPtr<IITPlaylistCollection> playlists;
  CComPtr<IITPlaylist> playlist;
  if (FAILED(application_->get_LibrarySource(&library)) || library == nullptr) return E_FAIL;
  if (FAILED(library->get_Playlists(&playlists)) || playlists == nullptr) return E_FAIL;
  BSTR wanted = SysAllocString(name);
  const HRESULT found = playlists->get_ItemByName(wanted, &playlist);
  SysFreeString(wanted);
  if (FAILED(found) || playlist == nullptr) return E_FAIL;
  return SUCCEEDED(playlist->PlayFirstTrack()) ? 0 : E_FAIL;
}

int CITunesPlayerManager::Update(TrackInfo* info) {
  if (comSupported_) return UpdateThroughCom(info);
  // The window title is shown whole as the track title; emptying the other two removes what an
  // earlier record left.
  if (info != nullptr) {
    info->title = ReadPlayerTitle();
    info->artist.Empty();
    info->album.Empty();
  }
  return 1;
}

// To be asked before application_ is used: it answers false for a missing object, and also lets go
// of one whose iTunes has announced that it is quitting.
bool CITunesPlayerManager::Reachable() {
  if (application_ == nullptr) return false;
  if (!quitting_) return true;
  LetGo();
  return false;
}

// Passes the result on unchanged, but application_ may be null afterwards, so a caller stops at a
// failure.
HRESULT CITunesPlayerManager::Checked(HRESULT result) {
  if (ServerGone(result)) LetGo();
  return result;
}

void CITunesPlayerManager::LetGo() {
  quitting_ = false;
  Disconnect();
  // Comes after Disconnect, which sets Disconnected: NotRunning replaces it when the window has
  // gone as well.
  if (!IsWindow(connectedWindow_)) state_ = NotRunning;
}

bool CITunesPlayerManager::ComEnabled() {
  if (comEnabled_) return true;
  CvTrace(u"Error: COM for iTunes not enabled\n");
  return false;
}

// The enabled flag is tested before each read, because COM can deliver an event while an outgoing
// call waits, and so change it between two reads. Without a record the position and state are
// skipped, but the track is still read.
int CITunesPlayerManager::UpdateThroughCom(TrackInfo* info) {
  if (!Reachable()) return 0;
  long position = 0;
  if (info != nullptr) {
    if (!ComEnabled() || FAILED(Checked(application_->get_PlayerPosition(&position)))) return 0;
    ITPlayerState state = ITPlayerStateStopped;
    if (!ComEnabled()) return 0;
    if (FAILED(Checked(application_->get_PlayerState(&state)))) {
      CvTrace(u"Error: could not get iTunes player state\n");
      return 0;
    }
    // Stored before the track is asked for, so the play state is fresh even when there is no
    // current track and the update gives 0.
    playState_ = PlayStateOf(state, position);
  }
  CComPtr<IITTrack> track;
  if (!ComEnabled()) return 0;
  if (FAILED(Checked(application_->get_CurrentTrack(&track)))) {
    CvTrace(u"Error: could not get iTunes current track\n");
    return 0;
  }
  if (track == nullptr) return 0;
  long index = 0, duration = 0;
  ReadText name, artist, album;
  const struct {
    std::function<HRESULT()> read;
    const char16_t* failure;
  } reads[] = {
      {[&] { return track->get_Index(&index); }, u"Error: could not get iTunes index\n"},
      {[&] { return track->get_Name(&name); }, u"Error: could not get iTunes track name\n"},
      {[&] { return track->get_Artist(&artist); }, u"Error: could not get iTunes artist name\n"},
      {[&] { return track->get_Album(&album); }, u"Error: could not get iTunes album name\n"},
      {[&] { return track->get_Duration(&duration); }, u"Error: could not get iTunes song duration_\n"},
  };
  // Stops at the first failure. The record is written after all five reads have succeeded, so a
  // failed update leaves the caller's record as it was.
  for (const auto& read : reads) {
    if (!ComEnabled()) return 0;
    if (FAILED(Checked(read.read()))) {
      CvTrace(read.failure);
      return 0;
    }
  }
  if (info != nullptr) {
    CString title = name.Text(), performer = artist.Text();
    // Without an artist the name may hold both parts, so it is split; title already holds the
    // whole name.
    if (performer.IsEmpty()) SplitArtistTitle(name.Text(), performer, title);
    info->title = title;
    info->artist = performer;
    info->album = album.Text();
    info->number = static_cast<int>(index);
    info->duration = duration;
    info->durationText = FormatSeconds(duration);
    info->position = position;
    info->positionText = FormatSeconds(position);
    // Converted before dividing, since whole numbers would give 0 for any position short of the
    // end: 45 of 180 seconds is 25.
    info->percent = static_cast<double>(position) / static_cast<double>(duration) * 100.0;
  }
  return 1;
}

CMediaControl::PlayState CITunesPlayerManager::GetPlayState() { return playState_; }

CString CITunesPlayerManager::GetCurrentStreamUrl() {
  if (!Commandable()) return CString();
  CComPtr<IITTrack> track;
  if (FAILED(application_->get_CurrentTrack(&track))) {
    CvTrace(u"Error: could not get iTunes track\n");
    return CString();
  }
  if (track == nullptr) return CString();
  CComPtr<IITURLTrack> stream;
  if (FAILED(track->QueryInterface(IID_IITURLTrack, reinterpret_cast<void**>(&stream))) || stream == nullptr) {
    CvTrace(u"Error: could not get iTunes current URL\n");
    return CString();
  }
  ReadText url;
  // A failed read leaves the holder null, which comes back as an empty URL.
  stream->get_URL(&url);
  return url.Text();
}

// Null stands for every failure, so callers need just one test.
CComPtr<IITPlaylist> CITunesPlayerManager::CurrentPlaylist() {
  CComPtr<IITPlaylist> playlist;
  if (!Reachable() || FAILED(application_->get_CurrentPlaylist(&playlist))) playlist.Release();
  return playlist;
}

CString CITunesPlayerManager::GetCurrentPlaylistName() {
  const CComPtr<IITPlaylist> playlist = CurrentPlaylist();
  ReadText name;
  if (playlist == nullptr || FAILED(playlist->get_Name(&name))) return CString();
  return name.Text();
}

int CITunesPlayerManager::ToggleShuffle() {
  if (!Commandable()) return E_FAIL;
  const CComPtr<IITPlaylist> playlist = CurrentPlaylist();
  if (playlist == nullptr) return E_FAIL;
  VARIANT_BOOL shuffle = VARIANT_FALSE;
  playlist->get_Shuffle(&shuffle);
  playlist->put_Shuffle(shuffle ? VARIANT_FALSE : VARIANT_TRUE);
  playlist->get_Shuffle(&shuffle);
  // Tells that there was a playlist to work on, not that iTunes took the change.
  return 0;
}

int CITunesPlayerManager::ToggleRepeat() {
  if (!Commandable()) return E_FAIL;
  const CComPtr<IITPlaylist> playlist = CurrentPlaylist();
  if (playlist == nullptr) return E_FAIL;
  ITPlaylistRepeatMode repeat = ITPlaylistRepeatModeOff;
  if (FAILED(playlist->get_SongRepeat(&repeat))) return 0;
  // Off goes to All, and both One and All go to Off, so repeated calls alternate between Off and
  // All.
  if (repeat == ITPlaylistRepeatModeOff)
    playlist->put_SongRepeat(ITPlaylistRepeatModeAll);
  else if (repeat == ITPlaylistRepeatModeOne || repeat == ITPlaylistRepeatModeAll)
    playlist->put_SongRepeat(ITPlaylistRepeatModeOff);
  return 0;
}

int CITunesPlayerManager::Play() {
  if (!Commandable()) return E_FAIL;
  // Ends the scan that Scan started before the play command goes out; Stop does the same.
  if (scanning_) application_->Pause();
  scanning_ = 0;
  return SUCCEEDED(Checked(application_->Play())) ? 0 : E_FAIL;
}

int CITunesPlayerManager::Pause() {
  if (!Commandable()) return E_FAIL;
  // No extra step is needed here, since the command itself ends a scan.
  scanning_ = 0;
  return SUCCEEDED(Checked(application_->Pause())) ? 0 : E_FAIL;
}

int CITunesPlayerManager::Stop() {
  if (!Commandable()) return E_FAIL;
  if (scanning_) application_->Pause();
  scanning_ = 0;
  return SUCCEEDED(Checked(application_->Stop())) ? 0 : E_FAIL;
}

int CITunesPlayerManager::FastForward() { return Scan(&IiTunes::FastForward); }

int CITunesPlayerManager::Rewind() { return Scan(&IiTunes::Rewind); }

int CITunesPlayerManager::Scan(HRESULT (IiTunes::*start)()) {
  if (!Commandable()) return E_FAIL;
  // A second press in either direction ends the scan and returns to normal play. It gives E_FAIL
  // because no scan was started: Rewind during a fast forward just plays on, and the next Rewind
  // scans.
  if (scanning_) {
    application_->Pause();
    application_->Play();
    scanning_ = 0;
    return E_FAIL;
  }
  scanning_ = 1;
  return SUCCEEDED(Checked(((*application_).*start)())) ? 0 : E_FAIL;
}

int CITunesPlayerManager::GetQuitRequested() { return g_bITunesQuitRequested; }

void CITunesPlayerManager::SetQuitRequested(int requested) { g_bITunesQuitRequested = requested; }

CString CITunesPlayerManager::GetInstallDir() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, InstallKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  WCHAR text[522] = {};
  // One character less than the buffer: 1042 bytes fill indexes 0 to 520 and leave 521 for the
  // terminator.
  DWORD size = 521 * sizeof(WCHAR);
  DWORD type = 0;
  const LONG read = RegQueryValueExW(key, g_bVista ? u"" : u"path", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return CString();
  text[std::min<DWORD>(size, 521 * sizeof(WCHAR)) / sizeof(WCHAR)] = 0;
  const CString found(text);
  const int program = found.Find(u"iTunes.exe");
  if (program >= 0) return found.Left(program - 1);
  if (g_bVista) return CString();
  // A standard install's "Path" names the folder itself.
  CString folder = found.SpanExcluding(u";");
  folder.TrimRight(u'\\');
  return folder;
}

CString CITunesPlayerManager::GetExeName() { return u"iTunes.exe"; }
