// Common dialogs: the file-open dialog and the error code common dialogs leave behind.
#pragma once

#include <cstddef>

#include "win/types.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of texts, each ended by a NUL: description, patterns ("*.exe;*.lnk"); a second NUL ends
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; the pair chosen is given back
  LPWSTR lpstrFile;    // the initial name in, the full path out
  DWORD nMaxFile;      // characters
  LPWSTR lpstrFileTitle;  // the name part out, cut to fit
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;  // null: "Open"
  DWORD Flags;
  WORD nFileOffset;     // where the name starts in lpstrFile
  WORD nFileExtension;  // where the extension starts; the path's end without one
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

// The size of the structure without its last three members, which older callers give.
constexpr DWORD OPENFILENAME_SIZE_VERSION_400W = offsetof(OPENFILENAMEW, pvReserved);

// No recent-documents list is kept, so the flag changes nothing here.
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;

// CommDlgExtendedError codes.
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// A modal dialog, owned by hwndOwner (disabled meanwhile), listing the folders and the files of
// the chosen filter in a folder (lpstrInitialDir, else the current directory). A typed folder
// name opens that folder; another name, relative or full, is the choice. TRUE with lpstrFile,
// lpstrFileTitle, nFileOffset, nFileExtension and nFilterIndex filled. FALSE when the user
// cancels (CommDlgExtendedError 0) or on an error: CDERR_STRUCTSIZE, CDERR_INITIALIZATION (a
// null structure), CDERR_DIALOGFAILURE (an owner that is no window), FNERR_BUFFERTOOSMALL (the
// path does not fit nMaxFile; lpstrFile's first character then holds the size it needs).
BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn);
// The calling thread's last common-dialog error; 0 after a success or a cancel.
DWORD CommDlgExtendedError();
