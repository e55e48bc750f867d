/*
 * Closes RealPlayer by process rather than by window class: the ids of its processes are gathered
 * first, then the top-level windows are checked against them. Title parsing is separate and shares
 * nothing with it.
 */
#include "speaker/MediaAccess/CRealPlayerManager.h"

#include <set>

#include "speaker/Util/RadioStationUtil.h"
#include "win/kernel.h"
#include "win/toolhelp.h"
#include "win/user.h"

namespace {

std::set<DWORD> RealPlayerProcesses() {
  std::set<DWORD> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize holds the size of the structure.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (CString(entry.szExeFile).CompareNoCase(u"realplay.exe") == 0) found.insert(entry.th32ProcessID);
  CloseHandle(snapshot);
  return found;
}

BOOL CloseOwnedWindow(HWND window, LPARAM processes) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (reinterpret_cast<const std::set<DWORD>*>(processes)->count(process) != 0) PostMessageW(window, WM_CLOSE, 0, 0);
  // TRUE keeps the enumeration going, since one process can own several windows.
  return TRUE;
}

}  // namespace

int CRealPlayerManager::ClosePlayer() {
  const std::set<DWORD> processes = RealPlayerProcesses();
  if (!processes.empty()) EnumWindows(&CloseOwnedWindow, reinterpret_cast<LPARAM>(&processes));
  return 0;
}

// "Real: Abc - Def" has its colon at 4, so "Abc - Def" from 6 on is split.
void CRealPlayerManager::ParseTitle(CString text, CString& artist, CString& title) {
  const int colon = text.Find(u':');
  if (text.IsEmpty() || colon < 0) {
    title = text;
    return;
  }
  SplitArtistTitle(text.Mid(colon + 2), artist, title);
}
