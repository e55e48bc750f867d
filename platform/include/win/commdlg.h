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

// The print dialog. Printer settings travel in the DC: hDevMode and hDevNames stay null.
using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct PRINTDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;  // out, with PD_RETURNDC
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCWSTR lpPrintTemplateName;
  LPCWSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using LPPRINTDLGW = PRINTDLGW*;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;

// A modal dialog, owned by hwndOwner (disabled meanwhile), offering the default printer with
// Print and Cancel; PD_RETURNDEFAULT takes the default printer without showing it. TRUE when
// the user chose Print (with PD_RETURNDC, hDC is then a new DC of the printer); FALSE for a
// cancel (CommDlgExtendedError 0) or an error: PDERR_NODEFAULTPRN (no printer; no dialog shows),
// CDERR_STRUCTSIZE, CDERR_INITIALIZATION, CDERR_DIALOGFAILURE.
BOOL PrintDlgW(LPPRINTDLGW lppd);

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
