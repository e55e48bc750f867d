#include "speaker/MediaAccess/MediaITPlayer.h"

#include <algorithm>
#include <vector>

#include "speaker/device/CvTrace.h"
#include "speaker/device/GlobalFlags.h"
#include "win/errors.h"
#include "win/registry.h"
#include "win/resources.h"
#include "win/user.h"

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
  const int second = first < 0 ? -1 : command.Find(u'"', first + 1);
  if (second < 0) return CString();
  return command.Left(second).Mid(1);
}

bool VersionAbove4_4(LPCWSTR path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return false;
  std::vector<BYTE> data(size);
  void* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(path, handle, size, data.data()) || !VerQueryValueW(data.data(), u"\\", &fixed, &length) ||
      fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO))
    return false;
  return static_cast<const VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS > 0x00040004;
}

}  // namespace

CITunesPlayerManager::CITunesPlayerManager()
    : WindowPlayerManager({u"CITunesPlayerManager", 1, u"iTunes", u"iTunes"}) {
  g_bITunesQuitRequested = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, InstallKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  WCHAR name[522] = {};
  DWORD nameLength = 522;
  WCHAR data[262] = {};  // 522 bytes and our terminator
  DWORD dataSize = 522;
  DWORD type = 0;
  const LONG read = RegEnumValueW(key, 0, name, &nameLength, nullptr, &type, reinterpret_cast<LPBYTE>(data), &dataSize);
  if (read != ERROR_SUCCESS) {
    CvTrace(u"Error: code: %d\n", static_cast<int>(read));
  } else {
    data[std::min<DWORD>(dataSize, 522) / sizeof(WCHAR)] = 0;
    const CString path = g_bVista ? PathOfCommand(data) : CString(data);
    comSupported_ = !path.IsEmpty() && VersionAbove4_4(path) ? 1 : 0;
  }
  RegCloseKey(key);
}

int CITunesPlayerManager::Connect() {
  if (comSupported_) return WindowPlayerManager::Connect();
  CvTrace(u"MediaITPlayer: Connecting to iTunes\n");
  const bool held = playerWindow_ != nullptr;
  if (held) state_ = Connected;
  CvTrace(u"MediaITPlayer: Done Connect\n");
  return held ? 0 : 1;
}

void CITunesPlayerManager::Disconnect() {
  if (comSupported_) return WindowPlayerManager::Disconnect();
  CvTrace(u"MediaITPlayer: Disconnecting from iTunes\n");
  playerWindow_ = nullptr;
  CvTrace(u"MediaITPlayer: Disconnecting from iTunes done.\n");
  state_ = Disconnected;
}

int CITunesPlayerManager::Update(TrackInfo* info) {
  if (comSupported_) return WindowPlayerManager::Update(info);
  WCHAR title[520] = {};
  GetWindowTextW(playerWindow_, title, 520);
  if (info != nullptr) {
    info->title = title;
    info->artist.Empty();
    info->album.Empty();
  }
  return 1;
}

int CITunesPlayerManager::GetQuitRequested() { return g_bITunesQuitRequested; }

void CITunesPlayerManager::SetQuitRequested(int requested) { g_bITunesQuitRequested = requested; }

CString CITunesPlayerManager::GetInstallDir() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, InstallKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  WCHAR text[522] = {};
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
