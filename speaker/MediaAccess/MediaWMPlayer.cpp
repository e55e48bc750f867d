/*
 * Controls Windows Media Player through a hosted, remoted control, or falls back to its window
 * title when the constructor finds no suitable version. Connect builds the hosting through Host,
 * and Disconnect takes it down through ReleaseHosting. Update fetches the current media and
 * controls and keeps them, and the stream URL and transport commands work on those held pointers.
 * Calls whose failure matters go through Checked, which disconnects when the player has gone, so
 * held pointers can be null after it. The play state and the switch back to the control live in
 * globals outside the object.
 */
#include "speaker/MediaAccess/MediaWMPlayer.h"

#include <algorithm>
#include <string>

#include "afx/CWinApp.h"
#include "atl/atlhost.h"
#include "speaker/MediaAccess/CRemoteHost.h"
#include "speaker/MediaAccess/CWMPEvents.h"
#include "speaker/MediaAccess/FileVersion.h"
#include "speaker/MediaAccess/RadioPlaylistUrl.h"
#include "speaker/Util/RadioStationUtil.h"
#include "speaker/device/CvTrace.h"
#include "speaker/device/RegManager.h"
#include "speaker/MediaAccess/ServerGone.h"
#include "win/comdef.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/registry.h"
#include "win/shell.h"
#include "win/text.h"
#include "win/user.h"

int g_nWmpPlayState = -1;
int g_bWmpSwitchedToControl = 0;

namespace {

constexpr const char16_t* kControlClassText = u"{6BF52A52-394A-11d3-B153-00C04F79FAA6}";
constexpr const char16_t* kHostClasses[] = {u"AtlAxWin80", u"AtlAxWinLic80"};

// A handle as the traces show it: its 32 bits.
unsigned HandleText(HWND window) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)); }

// The first value of App Paths "wmplayer.exe", environment names expanded where the result fits
// 260 characters; nothing when the key does not open or the value cannot be read.
std::optional<CString> InstalledProgramPath() {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\wmplayer.exe", &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  WCHAR name[522] = {};
  DWORD nameLength = 521;
  WCHAR data[261] = {};  // 521 bytes, their odd byte dropped, and our terminator
  DWORD dataSize = 521;
  DWORD type = 0;
  const LONG read = RegEnumValueW(key, 0, name, &nameLength, nullptr, &type, reinterpret_cast<LPBYTE>(data), &dataSize);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) {
    CvTrace(u"Error: code: %d\n", static_cast<int>(read));
    return std::nullopt;
  }
  // The registry does not guarantee a terminated string, so one is written after the bytes read. A
  // value of 40 bytes ends at data[20]; the full 521 bytes give index 260, the last element.
  data[std::min<DWORD>(dataSize, 521) / sizeof(WCHAR)] = 0;
  DoEnvironmentSubstW(data, 260);  // a text that does not fit stays as read
  return CString(data);
}

// The names of the media attributes the update reads, made once and kept for the program's life.
struct ItemInfoNames {
  BSTR album = SysAllocString(u"Album");
  BSTR artist = SysAllocString(u"Artist");
  BSTR trackNumber = SysAllocString(u"WM/TrackNumber");
};

const ItemInfoNames& Names() {
  // Built on the first call, so the strings are allocated only when an update through the control
  // needs them.
  static const ItemInfoNames names;
  return names;
}

// A string the player returned.
CString Text(const _bstr_t& text) { return CString(text, static_cast<int>(text.length())); }

}  // namespace

CWindowsMediaPlayerManager::CWindowsMediaPlayerManager()
    : WindowPlayerManager({u"CWindowsMediaPlayerManager", 2, u"WMPlayerApp", u"Windows Media Player"}) {
  g_bWmpSwitchedToControl = 0;
  const std::optional<CString> path = InstalledProgramPath();
  // The high word holds the major version and the low word the minor, so 8.65535 is the highest
  // value refused and 9.0, 0x00090000, is the first accepted. Without a registered path the flag
  // stays 0 and the window alone is used.
  if (path && FileVersionMS(*path) > 0x0008FFFF) comSupported_ = 1;
}

CWindowsMediaPlayerManager::~CWindowsMediaPlayerManager() {
  if (comSupported_) ReleaseHosting();
}

int CWindowsMediaPlayerManager::Connect() {
  if (!comSupported_) return WindowPlayerManager::Connect();
  CvTrace(u"CWindowsMediaPlayerManager: Connect\n");
  CoInitialize(nullptr);  // kept past WM_DESTROY's CoUninitialize until the managers have let go
  AtlAxWinInit();
  const HRESULT hosted = Host();
  if (FAILED(hosted)) {
    // Host can stop at any of its steps, so the partial hosting is released here. This leaves the
    // manager Disconnected, and the caller still gets the HRESULT of the step that failed.
    Disconnect();
    return hosted;
  }
  comConnected_ = 1;
  state_ = Connected;
  CvTrace(u"CWindowsMediaPlayerManager: Done Connect\n");
  return 0;
}

// The steps build on one another: the hidden window parents the host window, whose host object
// receives the site and then creates the control. A failure returns at once without cleaning up,
// which is left to Connect.
HRESULT CWindowsMediaPlayerManager::Host() {
  hidden_.CreateHidden(nullptr, nullptr);
  RECT rect{};
  GetWindowRect(hidden_.m_hWnd, &rect);
  hostWindow_.reset(new (std::nothrow) HWND(nullptr));
  if (hostWindow_ == nullptr) return E_OUTOFMEMORY;
  *hostWindow_ = CreateWindowExW(0, kHostClasses[0], nullptr, WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, hidden_.m_hWnd, nullptr,
                                 AfxGetInstanceHandle(), nullptr);
  if (!IsWindow(*hostWindow_)) return E_FAIL;
  CvTrace(u"Connecting to Media Player (0x%x), Hidden=0x%x, ComWnd=0x%x\n", HandleText(playerWindow_),
          HandleText(hidden_.m_hWnd), HandleText(*hostWindow_));

  CComPtr<IUnknown> host;
  CComPtr<IObjectWithSite> sited;
  if (FAILED(AtlAxGetHost(*hostWindow_, &host)) || FAILED(host.QueryInterface(&sited))) return E_FAIL;
  CComObject<CRemoteHost>* remoteHost = nullptr;
  if (FAILED(CComObject<CRemoteHost>::CreateInstance(&remoteHost)) || remoteHost == nullptr) return E_POINTER;
  // CreateInstance returns an object with a reference count of zero; this assignment takes the
  // first reference. The event sink below is handled the same way.
  remoteHost_ = remoteHost;
  // The site is set before CreateControl so that the control can find the remote services of its
  // host from the moment it is created.
  sited->SetSite(remoteHost_);

  CComPtr<IAxWinHostWindow> hosting;
  if (FAILED(host.QueryInterface(&hosting))) return E_FAIL;
  HRESULT hr = hosting->CreateControl(kControlClassText, *hostWindow_, nullptr);
  if (FAILED(hr)) return hr;
  CComPtr<IUnknown> control;
  if (FAILED(AtlAxGetControl(*hostWindow_, &control)) || FAILED(control.QueryInterface(&player_))) return E_FAIL;
  // Checked later uses this window to tell an ended player from one that is still there, so a
  // connection without it is refused.
  if (playerWindow_ == nullptr) return E_FAIL;

  // The source is kept because ReleaseHosting needs the same object, together with the cookie, to
  // end the event connection.
  hr = player_.QueryInterface(&source_);
  if (FAILED(hr)) return hr;
  CComObject<CWMPEvents>* sink = nullptr;
  hr = CComObject<CWMPEvents>::CreateInstance(&sink);
  if (FAILED(hr)) return hr;
  events_ = sink;
  return AtlAdvise(source_, events_, IID_IWMPEvents, &cookie_);
}

// The play state is reset in both modes, so the last state of a player that has gone is not
// reported for the next one. The manager ends as Disconnected; the move to NotRunning is made by
// GetState or Checked.
void CWindowsMediaPlayerManager::Disconnect() {
  g_nWmpPlayState = -1;
  if (!comSupported_) {
    WindowPlayerManager::Disconnect();
    return;
  }
  CvTrace(u"CWindowsMediaPlayerManager: Disconnect\n");
  ReleaseHosting();
  comConnected_ = 0;
  state_ = Disconnected;
  CvTrace(u"CWindowsMediaPlayerManager: Done Disconnect\n");
}

// Runs after a full or a partial Host and again from the destructor, so the cookie and the host
// window are tested before use and cleared afterwards.
void CWindowsMediaPlayerManager::ReleaseHosting() {
  // Unadvising comes first, while the source and the cookie are still held; after the releases
  // below the connection could no longer be ended from here.
  if (source_ != nullptr && cookie_ != 0) AtlUnadvise(source_, IID_IWMPEvents, cookie_);
  cookie_ = 0;
  // The source is the control itself: held, it would keep the control attached to the player.
  source_.Release();
  events_.Release();
  remoteHost_.Release();
  player_.Release();
  // They belong to the control that goes now.
  media_.Release();
  controls_.Release();
  if (hostWindow_ != nullptr) {
    // The host window is a child of the hidden window and goes before it. The check covers a
    // handle whose window has already been destroyed.
    if (IsWindow(*hostWindow_)) DestroyWindow(*hostWindow_);
    hostWindow_.reset();
  }
  hidden_.CloseHidden();
  // A window class can be unregistered only when none of its windows exist, so this follows the
  // destruction above. AtlAxWinInit registers the classes again at the next Connect.
  for (const char16_t* name : kHostClasses) UnregisterClassW(name, AfxGetInstanceHandle());
}

CMediaControl::ConnectionState CWindowsMediaPlayerManager::GetState() {
  // The search is by class, so any window of the player keeps the state at Disconnected. When none
  // is left the manager becomes NotRunning at once, without the poll's ten-second delay.
  if (state_ == Disconnected && FindWindowW(windowClass_, nullptr) == nullptr) {
    playerWindow_ = nullptr;
    state_ = NotRunning;
  }
  return state_;
}

// Disconnect has to come first, because it sets Disconnected and would overwrite NotRunning. The
// result is passed through unchanged, so callers still see the failure; by then player_, controls_
// and media_ have been released.
HRESULT CWindowsMediaPlayerManager::Checked(HRESULT result) {
  if (!ServerGone(result)) return result;
  Disconnect();
  if (!IsWindow(playerWindow_)) {
    playerWindow_ = nullptr;
    state_ = NotRunning;
  }
  return result;
}

int CWindowsMediaPlayerManager::Update(TrackInfo* info) {
  if (!comSupported_) {
    if (info != nullptr) {
      // The title is all there is to read without the control, so artist and album are emptied
      // rather than left over from an earlier track.
      info->title = ReadPlayerTitle();
      info->artist.Empty();
      info->album.Empty();
    }
    return 1;
  }
  if (!comConnected_) return 1;
  return UpdateThroughCom(info);
}

int CWindowsMediaPlayerManager::UpdateThroughCom(TrackInfo* info) {
  const ItemInfoNames& names = Names();
  // Both pointers are emptied before they are fetched again: CComPtr expects to be null when its
  // address is passed, and a failed read must not leave the previous track's objects in use.
  media_.Release();
  controls_.Release();
  const HRESULT read = Checked(player_->get_currentMedia(&media_));
  // The call can succeed and still give no media, for instance when nothing is loaded, so the
  // pointer is tested as well as the result.
  if (FAILED(read) || media_ == nullptr) {
    CvTrace(u"WARNING: Getting media info failed. hr = %08x\n", static_cast<unsigned>(read));
    Sleep(100);
    return 0;
  }
  // Each read leaves its text empty when it fails; a player that went is seen at the controls.
  const CComPtr<IWMPMedia> media = media_;
  _bstr_t album, artist, name, durationText, trackNumber;
  double duration = 0;
  media->getItemInfo(names.album, album.GetAddress());
  media->getItemInfo(names.artist, artist.GetAddress());
  media->get_name(name.GetAddress());
  media->get_duration(&duration);
  media->get_durationString(durationText.GetAddress());
  media->getItemInfo(names.trackNumber, trackNumber.GetAddress());

  CComPtr<IWMPControls> controls;
  if (FAILED(Checked(player_->get_controls(&controls))) || controls == nullptr) return 0;
  controls_ = controls;
  double position = 0;
  _bstr_t positionRead;
  controls->get_currentPosition(&position);
  controls->get_currentPositionString(positionRead.GetAddress());
  CString positionText = Text(positionRead);
  if (positionText.IsEmpty()) positionText = u"00:00";
  const double percent = position / duration * 100.0;

  if (!pendingMedia_.IsEmpty()) OpenPendingMedia();
  if (info != nullptr) {
    CString title = Text(name), performer = Text(artist);
    // A stream often carries no artist attribute but names both in its title, so the media name is
    // split only when the artist is empty. A track with an artist keeps its name whole.
    if (performer.IsEmpty()) SplitArtistTitle(Text(name), performer, title);
    info->title = title;
    info->artist = performer;
    info->album = Text(album);
    info->durationText = Text(durationText);
    info->duration = duration;
    info->positionText = positionText;
    info->percent = percent;
  }
  return 1;
}

CString CWindowsMediaPlayerManager::GetCurrentStreamUrl() {
  // The media comes from the last update, so the URL is as old as that update and is empty before
  // the first one.
  if (media_ == nullptr) return CString();
  _bstr_t read;
  if (FAILED(Checked(media_->get_sourceURL(read.GetAddress())))) return CString();
  return RadioPlaylistUrl(Text(read), RadioPlaylistHost());
}

int CWindowsMediaPlayerManager::OpenUrl(CString url) {
  if (player_ == nullptr) return E_FAIL;
  // Right after Connect nothing is held yet: a recall that connects and opens at once needs them.
  if (controls_ == nullptr && FAILED(Checked(player_->get_controls(&controls_)))) return E_FAIL;
  if (controls_ == nullptr || !IsStreamUrl(url)) return E_FAIL;
  const _bstr_t text(static_cast<LPCWSTR>(url));
  if (FAILED(Checked(player_->put_URL(text.GetBSTR())))) return E_FAIL;
  if (FAILED(Checked(controls_->play()))) return E_FAIL;
  // Recorded only after both calls succeeded. PlayPlaylist compares against the same field, so
  // opening a stream makes a later request for a playlist set it again.
  lastOpened_ = url;
  return 0;
}

int CWindowsMediaPlayerManager::PlayPlaylist(CString name) {
  if (player_ == nullptr) return E_FAIL;
  CComPtr<IWMPPlaylistCollection> collection;
  if (FAILED(Checked(player_->get_playlistCollection(&collection))) || collection == nullptr) return E_FAIL;
  CComPtr<IWMPPlaylistArray> found;
  const _bstr_t wanted(static_cast<LPCWSTR>(name));
  const HRESULT looked = Checked(collection->getByName(wanted.GetBSTR(), &found));
  long count = 0;
  // The player returns a list of the playlists with this name. An empty list counts as failure,
  // and of several the first is taken.
  if (FAILED(looked) || found == nullptr || FAILED(Checked(found->get_count(&count))) || count <= 0) return E_FAIL;
  CComPtr<IWMPPlaylist> playlist;
  _bstr_t playlistName;
  if (FAILED(Checked(found->item(0, &playlist))) || playlist == nullptr ||
      FAILED(Checked(playlist->get_name(playlistName.GetAddress()))))
    return E_FAIL;
  // A playlist opened last by this method is not set again, which would start it over. Asking for
  // "Jazz" twice sets it once; the second call only resumes play if it is not playing.
  if (Text(playlistName) != lastOpened_ && FAILED(Checked(player_->put_currentPlaylist(playlist)))) return E_FAIL;
  lastOpened_ = name;
  // The outcome of play is not reported: 0 means that the playlist is the chosen one, even when
  // the controls are not held yet.
  if (GetPlayState() != Playing && controls_ != nullptr) Checked(controls_->play());
  return 0;
}

CString CWindowsMediaPlayerManager::GetCurrentPlaylistName() {
  if (player_ == nullptr) return CString();
  CComPtr<IWMPPlaylist> playlist;
  _bstr_t name;
  if (FAILED(Checked(player_->get_currentPlaylist(&playlist))) || playlist == nullptr ||
      FAILED(Checked(playlist->get_name(name.GetAddress()))))
    return CString();
  return Text(name);
}

int CWindowsMediaPlayerManager::Transport(HRESULT (IWMPControls::*command)()) {
  if (player_ == nullptr || controls_ == nullptr) return E_FAIL;
  // The local reference keeps the controls alive until the command returns, even if controls_ is
  // released meanwhile.
  const CComPtr<IWMPControls> controls = controls_;
  return SUCCEEDED(Checked(((*controls).*command)())) ? 0 : E_FAIL;
}

int CWindowsMediaPlayerManager::Play() { return Transport(&IWMPControls::play); }
int CWindowsMediaPlayerManager::Stop() { return Transport(&IWMPControls::stop); }
int CWindowsMediaPlayerManager::Pause() { return Transport(&IWMPControls::pause); }
int CWindowsMediaPlayerManager::FastForward() { return Transport(&IWMPControls::fastForward); }
int CWindowsMediaPlayerManager::Rewind() { return Transport(&IWMPControls::fastReverse); }
// These five requests never reach the player; E_FAIL tells the caller that nothing was done.
int CWindowsMediaPlayerManager::NextTrack() { return E_FAIL; }
int CWindowsMediaPlayerManager::PreviousTrack() { return E_FAIL; }
int CWindowsMediaPlayerManager::ToggleShuffle() { return E_FAIL; }
int CWindowsMediaPlayerManager::ToggleRepeat() { return E_FAIL; }
int CWindowsMediaPlayerManager::SetCurrentStreamUrl(CString) { return E_FAIL; }

// The player is not asked: this is the value last stored in the global, or -1 after a disconnect.
CMediaControl::PlayState CWindowsMediaPlayerManager::GetPlayState() { return static_cast<PlayState>(g_nWmpPlayState); }

int CWindowsMediaPlayerManager::SetPlayState(PlayState state) {
  g_nWmpPlayState = state;
  return 0;
}

int CWindowsMediaPlayerManager::GetQuitRequested() { return g_bWmpSwitchedToControl; }

void CWindowsMediaPlayerManager::SetQuitRequested(int requested) { g_bWmpSwitchedToControl = requested; }

CString CWindowsMediaPlayerManager::GetInstallDir() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\MediaPlayer", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return CString();
  const auto folder = RegManager::ReadStringValue(key, u"Installation Directory", 522 * sizeof(WCHAR));
  RegCloseKey(key);
  return folder ? CString(*folder) : CString();
}

CString CWindowsMediaPlayerManager::GetExeName() { return u"wmplayer.exe"; }
