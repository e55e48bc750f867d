/*
 * Reads Winamp by sending query messages to its main window and by taking its window title apart,
 * and drives it by sending the ids of its buttons. Update polls and caches a whole record. A
 * stream URL takes a round trip: GetCurrentStreamUrl sends a request, OnStreamUrlAnswer checks the
 * WM_COPYDATA that comes back and stores it through SetCurrentStreamUrl, and the waiting call
 * picks it up from answeredUrl_ once answered_ is set.
 */
#include "speaker/MediaAccess/CWinAmpManager.h"

#include <algorithm>
#include <span>

#include "speaker/Util/RadioStationUtil.h"
#include "speaker/device/RegManager.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/registry.h"
#include "win/text.h"
#include "win/time.h"

namespace {

// Query selectors (lParam of WM_USER).
constexpr LPARAM kPlayStatus = 104;
constexpr LPARAM kPositionOrLength = 105;  // wParam 0: position in ms, 1: length in seconds
constexpr LPARAM kPlaylistPosition = 125;
constexpr LPARAM kRemainingKnown = 610;

// Play statuses.
constexpr int kPlaying = 1;
constexpr int kPaused = 3;

// Button ids.
constexpr WPARAM kPrevious = 40044;
constexpr WPARAM kPlay = 40045;
constexpr WPARAM kPause = 40046;
constexpr WPARAM kStop = 40047;
constexpr WPARAM kNext = 40048;
constexpr WPARAM kFastForward = 40060;
constexpr WPARAM kRewind = 40061;

constexpr DWORD kAnswerWaitMs = 3000;
constexpr DWORD kAnswerPollMs = 100;
constexpr std::size_t kInstallDirBytes = 521 * sizeof(WCHAR);

}  // namespace

CWinAmpManager::CWinAmpManager() : WindowPlayerManager({u"CWinAmpManager", 0, u"Winamp v1.x", u"", u"Disconnecting"}) {}

int CWinAmpManager::Query(WPARAM wParam, LPARAM which) {
  return static_cast<int>(SendMessageW(playerWindow_, WM_USER, wParam, which));
}

int CWinAmpManager::Update(TrackInfo* info) {
  const int number = Query(0, kPlaylistPosition) + 1;
  info->number = number;
  // A new number resets the count, so this poll and the next two count 1, 2 and 3 and get the
  // cached record, which also replaces the number just written to info. The fourth poll reads
  // everything again.
  if (number != lastTrackNumber_) pollCount_ = 0;
  ++pollCount_;
  lastTrackNumber_ = number;
  if (pollCount_ < 4) {
    *info = cached_;
    return 1;
  }

  info->duration = Query(1, kPositionOrLength);
  if (Query(0, kRemainingKnown) == 1 && info->duration != -1.0) {
    // The length comes in seconds and the position in milliseconds: 240 and 61500 leave 178.5
    // seconds. A position past the end gives 0.
    info->remaining = std::max(0.0, info->duration - Query(0, kPositionOrLength) / 1000.0);
    info->remainingText = FormatSeconds(info->remaining);
    remainingValid_ = 1;
  } else {
    if (info->remaining < 0) info->remaining = 0;
    remainingValid_ = 0;
  }
  info->position = Query(0, kPositionOrLength) / 1000.0;
  info->durationText = FormatSeconds(info->duration);
  info->positionText = FormatSeconds(info->position);
  info->percent = info->position / info->duration * 100;
  info->duration = std::max(0.0, info->duration);
  info->position = std::max(0.0, info->position);

  // "12. Artist - Title - Winamp": the player's name and then the playlist number go.
  CString text = ReadPlayerTitle();
  // The last hyphen is the one before the player's name, so hyphens in artist or title survive;
  // the -1 also drops the space before it. "12. Artist - Title" is left, and skipping two
  // characters from the dot leaves "Artist - Title".
  text = text.Left(text.ReverseFind(u'-') - 1);
  if (!text.IsEmpty()) text = text.Mid(text.Find(u'.') + 2);
  CString artist;
  CString title;
  SplitArtistTitle(text, artist, title);
  info->title = title;
  info->artist = artist;
  // The window title carries no album, so one left in the caller's record is cleared.
  info->album.Empty();
  cached_ = *info;
  return 1;
}

CString CWinAmpManager::GetCurrentStreamUrl() {
  if (playerWindow_ == nullptr) return CString();
  // Cleared before the request goes out, so that an earlier answer cannot pass for this one.
  answered_ = 0;
  // The answer can only come while the request is sent: the wait below takes no messages.
  requestPending_ = true;
  SendMessageW(playerWindow_, kStreamUrlRequest, 0, 0);
  requestPending_ = false;
  const DWORD start = GetTickCount();
  // The flag is looked at before the first sleep, so an answer taken during the send returns
  // without delay. The unsigned difference stays right when the tick count wraps to 0.
  while (GetTickCount() - start < kAnswerWaitMs) {
    if (answered_ != 0) return IsStreamUrl(answeredUrl_) ? answeredUrl_ : CString();
    Sleep(kAnswerPollMs);
  }
  return CString();
}

int CWinAmpManager::SetCurrentStreamUrl(CString url) {
  answeredUrl_ = url;
  answered_ = 1;
  return 0;
}

// Compares processes, not window handles, so another window of the same Winamp process is
// accepted. A window whose process cannot be found counts as foreign.
bool CWinAmpManager::FromWinamp(HWND sender) {
  DWORD winamp = 0;
  DWORD from = 0;
  if (playerWindow_ == nullptr || GetWindowThreadProcessId(playerWindow_, &winamp) == 0) return false;
  if (sender == nullptr || GetWindowThreadProcessId(sender, &from) == 0) return false;
  return from == winamp;
}

BOOL CWinAmpManager::OnStreamUrlAnswer(HWND sender, const COPYDATASTRUCT* data) {
  // Anything that is not Winamp's answer to our own request is ignored: a URL taken here may
  // be stored in a preset and started later.
  if (!requestPending_ || data == nullptr || data->dwData != kStreamUrlRequest) return FALSE;
  // An odd byte count cannot be UTF-16, and 2048 characters allow 4096 bytes. An empty answer
  // passes, even with a null pointer.
  if (data->cbData % sizeof(WCHAR) != 0 || data->cbData > kMaxAnswerLength * sizeof(WCHAR)) return FALSE;
  if (data->cbData != 0 && data->lpData == nullptr) return FALSE;
  if (!FromWinamp(sender)) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(data->lpData);
  // The text is copied here because the sender's data is valid only while WM_COPYDATA is being
  // handled.
  const std::u16string url = platform::WideTextFromBytes(std::span(bytes, data->cbData));
  SetCurrentStreamUrl(CString(url.c_str(), static_cast<int>(url.size())));
  return TRUE;
}

int CWinAmpManager::OpenUrl(CString url) {
  // Checked first, because the URL becomes part of a command line.
  if (!IsStreamUrl(url)) return E_FAIL;
  const CString folder = GetInstallDir();
  if (folder.IsEmpty()) return E_FAIL;
  return LaunchExecutable(MakeCommandLine(folder + u"\\" + GetExeName(), url)) == S_OK ? 0 : E_FAIL;
}

CString CWinAmpManager::GetInstallDir() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Winamp", 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  const auto folder = RegManager::ReadStringValue(key, u"", kInstallDirBytes + sizeof(WCHAR));
  RegCloseKey(key);
  return folder ? CString(folder->c_str()) : CString();
}

CString CWinAmpManager::GetExeName() { return u"winamp.exe"; }

int CWinAmpManager::SendIn(std::initializer_list<int> statuses, WPARAM command) {
  if (playerWindow_ == nullptr) return E_FAIL;
  const int status = Query(0, kPlayStatus);
  // A status outside the list sends nothing and still ends in 0, so the result does not tell
  // whether a button was pressed.
  if (std::find(statuses.begin(), statuses.end(), status) != statuses.end())
    SendMessageA(playerWindow_, WM_COMMAND, command, 0);
  return 0;
}

// Playing is left out because Winamp's play button restarts a track that is already playing.
int CWinAmpManager::Play() { return SendIn({0, kPaused}, kPlay); }
// Winamp's pause button is a toggle: sent in the paused status it would resume the track.
int CWinAmpManager::Pause() { return SendIn({kPlaying}, kPause); }
int CWinAmpManager::Stop() { return SendIn({kPlaying, kPaused}, kStop); }
int CWinAmpManager::NextTrack() { return SendIn({0, kPlaying, kPaused}, kNext); }
int CWinAmpManager::PreviousTrack() { return SendIn({0, kPlaying, kPaused}, kPrevious); }
int CWinAmpManager::FastForward() { return SendIn({kPlaying}, kFastForward); }
int CWinAmpManager::Rewind() { return SendIn({kPlaying}, kRewind); }

CMediaControl::PlayState CWinAmpManager::GetPlayState() {
  const int status = Query(0, kPlayStatus);
  if (status == kPlaying) return Playing;
  // Winamp's stopped status, 0, is reported as Paused too, so callers do not get Stopped from this
  // manager.
  if (status == 0 || status == kPaused) return Paused;
  return PlayStateUnknown;
}
