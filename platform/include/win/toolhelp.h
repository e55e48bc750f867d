// Snapshots of the programs running on the machine.
#pragma once

#include "win/types.h"

constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;

struct PROCESSENTRY32W {
  DWORD dwSize;  // set by the caller to sizeof(PROCESSENTRY32W)
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];  // the image name, without a folder
};
using LPPROCESSENTRY32W = PROCESSENTRY32W*;

// A handle (closed with CloseHandle) to the programs running at this moment, the calling one
// included. Only TH32CS_SNAPPROCESS is known; other flags give INVALID_HANDLE_VALUE with
// ERROR_INVALID_PARAMETER.
HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID);
// The snapshot's first program, or the one after the last returned; FALSE with
// ERROR_NO_MORE_FILES past the end, ERROR_BAD_LENGTH when dwSize is too small.
BOOL Process32FirstW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe);
BOOL Process32NextW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe);
