/*
 * Supplies the fallback behaviour of a player manager: operations a player may lack answer E_FAIL
 * or an empty string, while plain settings such as the display name, window class and disconnect
 * tick are really stored. The connection state, quit request and player window are not stored by
 * the defaults, so their setters have no effect until a manager overrides setter and getter
 * together. OpenPendingMedia and ClosePlayer are built on the virtual calls, so what they achieve
 * depends on the overrides.
 */
#include "speaker/MediaAccess/CMediaControl.h"

#include "speaker/Util/RadioStationUtil.h"
#include "win/errors.h"
#include "win/user.h"

CMediaControl::CMediaControl(int playerId) : playerId_(playerId) {}
CMediaControl::~CMediaControl() = default;

int CMediaControl::Connect() { return E_FAIL; }
void CMediaControl::Disconnect() {}
// S_OK is 0 here, and the track record is left untouched.
int CMediaControl::Update(TrackInfo*) { return S_OK; }
CMediaControl::ConnectionState CMediaControl::GetState() { return NotRunning; }
void CMediaControl::SetState(ConnectionState) {}
int CMediaControl::GetQuitRequested() { return 0; }
void CMediaControl::SetQuitRequested(int) {}
void* CMediaControl::GetReservedPointer() { return reservedPointer_; }
void CMediaControl::SetReservedPointer(void* pointer) { reservedPointer_ = pointer; }
int CMediaControl::GetReservedValue() { return reservedValue_; }
void CMediaControl::SetReservedValue(int value) { reservedValue_ = value; }
CString CMediaControl::GetDisplayName() { return displayName_; }
void CMediaControl::SetDisplayName(LPCWSTR name) { displayName_ = name; }
CString CMediaControl::GetWindowClass() { return windowClass_; }
void CMediaControl::SetWindowClass(LPCWSTR name) { windowClass_ = name; }
int CMediaControl::GetPlayerId() { return playerId_; }
DWORD CMediaControl::GetDisconnectTick() { return disconnectTick_; }
void CMediaControl::SetDisconnectTick(DWORD tick) { disconnectTick_ = tick; }
CMediaControl::ConnectionState CMediaControl::GetPreviousState() { return previousState_; }
void CMediaControl::SetPreviousState(ConnectionState state) { previousState_ = state; }
// Returns the first top-level window found with this class and does not remember it in
// playerWindow_.
HWND CMediaControl::FindPlayerWindow() { return FindWindowW(windowClass_, nullptr); }
HWND CMediaControl::GetPlayerWindow() { return nullptr; }
void CMediaControl::SetPlayerWindow(HWND) {}
CString CMediaControl::GetCurrentStreamUrl() { return CString(); }
int CMediaControl::SetCurrentStreamUrl(CString) { return E_FAIL; }
int CMediaControl::OpenUrl(CString) { return E_FAIL; }
int CMediaControl::PlayPlaylist(CString) { return E_FAIL; }
int CMediaControl::ToggleShuffle() { return E_FAIL; }
int CMediaControl::ToggleRepeat() { return E_FAIL; }
CString CMediaControl::GetInstallDir() { return CString(); }
CString CMediaControl::GetExeName() { return CString(); }
int CMediaControl::FastForward() { return E_FAIL; }
int CMediaControl::Rewind() { return E_FAIL; }
int CMediaControl::Play() { return E_FAIL; }
int CMediaControl::NextTrack() { return E_FAIL; }
int CMediaControl::PreviousTrack() { return E_FAIL; }
int CMediaControl::Pause() { return E_FAIL; }
int CMediaControl::Stop() { return E_FAIL; }
void CMediaControl::SetPendingMedia(CString media) { pendingMedia_ = media; }

void CMediaControl::OpenPendingMedia() {
  if (pendingMedia_.IsEmpty()) return;
  if (IsStreamUrl(pendingMedia_))
    OpenUrl(pendingMedia_);
  else
    PlayPlaylist(pendingMedia_);
  // Cleared whatever the call above returned, so media that failed to open is not tried again at
  // the next chance.
  pendingMedia_.Empty();
}

// Needs an override of GetPlayerWindow, since the default gives null and ends in E_FAIL. S_OK says
// only that the request was sent, not that the player has gone.
int CMediaControl::ClosePlayer() {
  const HWND window = GetPlayerWindow();
  if (window == nullptr) return E_FAIL;
  // A request only: a player whose user chose to stay (a cancelled save prompt) keeps running,
  // since forcing it down would lose what the user kept it open for.
  SendMessageW(window, WM_CLOSE, 0, 0);
  return S_OK;
}

CMediaControl::PlayState CMediaControl::GetPlayState() { return PlayStateUnknown; }
int CMediaControl::SetPlayState(PlayState) { return E_FAIL; }
int CMediaControl::IsRemainingValid() { return remainingValid_; }
CString CMediaControl::GetCurrentPlaylistName() { return CString(); }
