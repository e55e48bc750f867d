// GetOpenFileNameW: the request checked, the folder to open in found, and the dialog run.
#include "platform/commdlg/CommDlgError.h"
#include "platform/commdlg/OpenFileDialog.h"
#include "platform/files/FileSystem.h"
#include "win/commdlg.h"
#include "win/errors.h"

namespace platform {
namespace {

thread_local DWORD t_lastError = 0;

BOOL Fail(DWORD error) {
  SetCommDlgError(error);
  return FALSE;
}

// lpstrInitialDir when it names a folder, else the current directory.
WindowsPath StartFolder(LPCWSTR initial) {
  FileSystem& files = FileSystem::Current();
  ResolvedPath resolved;
  if (initial != nullptr && *initial != u'\0' && files.Resolve(initial, resolved) == ERROR_SUCCESS &&
      resolved.exists && resolved.isDirectory)
    return resolved.path;
  return files.CurrentDirectory();
}

}  // namespace

void SetCommDlgError(DWORD error) { t_lastError = error; }

}  // namespace platform

BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn) {
  using platform::Fail;
  if (lpofn == nullptr) return Fail(CDERR_INITIALIZATION);
  if (lpofn->lStructSize != sizeof(OPENFILENAMEW) && lpofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W)
    return Fail(CDERR_STRUCTSIZE);
  if (lpofn->hwndOwner != nullptr && !IsWindow(lpofn->hwndOwner)) return Fail(CDERR_DIALOGFAILURE);
  platform::OpenFileDialog dialog(*lpofn, platform::StartFolder(lpofn->lpstrInitialDir));
  const BOOL chosen = dialog.Run();
  platform::SetCommDlgError(dialog.Error());
  return chosen;
}

DWORD CommDlgExtendedError() { return platform::t_lastError; }
