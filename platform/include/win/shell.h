// The shell: opening programs, documents and URLs, the notification area of the task bar, and
// environment substitution in place.
#pragma once

#include "win/guid.h"
#include "win/types.h"

// ShellExecuteW results; anything above 32 is success.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_OOM = 8;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// A program (".exe", ".com") is started with CreateProcessW, its parameters after its quoted
// path. A document is opened with the verb's command of its file type, a URL with that of its
// scheme (HKEY_CLASSES_ROOT): "%1" (or "%L") stands for the document or URL, "%*" for the
// parameters; a command without "%1" gets the target appended. The verb is lpOperation, else the
// type's default verb, else "open". Returns a value above 32, or SE_ERR_FNF, SE_ERR_PNF,
// SE_ERR_NOASSOC, ERROR_BAD_FORMAT (no program image).
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd);

// Expands %NAME% in place (as ExpandEnvironmentStringsW). MAKELONG(length, TRUE) when the result
// fits in cchSrc characters with its terminator; otherwise MAKELONG(cchSrc, FALSE) and the buffer
// is left as it was.
DWORD DoEnvironmentSubstW(LPWSTR pszSrc, UINT cchSrc);

// Notification-area icons.
constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;
constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;

struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
  GUID guidItem;
  HICON hBalloonIcon;
};
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;
// The size a 32-bit program gives the whole structure; taken as well as sizeof.
constexpr DWORD NOTIFYICONDATAW_SIZE_32 = 956;

// An icon is named by its window and uID. NIM_ADD fails for one that exists, NIM_MODIFY and
// NIM_DELETE for one that does not; uFlags says which of the callback message, the icon and the
// tip (cut to 127 characters) are given.
BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData);
