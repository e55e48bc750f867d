// WinINet bound at run time, once per process: "wininet" loaded and its 16 entry points looked up
// in order, the lookup stopping at the first that is missing. The binding counts only when all
// were found; every user asks Loaded() before it calls WinINet, and a later construction tries
// again while it is not. The library is never unloaded.
#pragma once

#include "win/wininet.h"

struct WinInetEntryPoints {
  decltype(&::InternetAttemptConnect) InternetAttemptConnect = nullptr;
  decltype(&::InternetCloseHandle) InternetCloseHandle = nullptr;
  decltype(&::InternetReadFile) InternetReadFile = nullptr;
  decltype(&::InternetOpenUrlW) InternetOpenUrlW = nullptr;
  decltype(&::InternetGetConnectedState) InternetGetConnectedState = nullptr;
  decltype(&::InternetSetOptionW) InternetSetOptionW = nullptr;
  decltype(&::InternetQueryOptionW) InternetQueryOptionW = nullptr;
  decltype(&::InternetOpenW) InternetOpenW = nullptr;
  decltype(&::InternetSetStatusCallback) InternetSetStatusCallback = nullptr;
  decltype(&::HttpQueryInfoW) HttpQueryInfoW = nullptr;
  decltype(&::InternetConnectW) InternetConnectW = nullptr;
  decltype(&::HttpOpenRequestW) HttpOpenRequestW = nullptr;
  decltype(&::HttpSendRequestW) HttpSendRequestW = nullptr;
  decltype(&::InternetGoOnline) InternetGoOnline = nullptr;
  decltype(&::InternetErrorDlg) InternetErrorDlg = nullptr;
  decltype(&::InternetCrackUrlW) InternetCrackUrlW = nullptr;
};

class WinInetLoader {
 public:
  WinInetLoader();

  static bool Loaded();
  // The process-wide entry points; call them only while Loaded().
  static const WinInetEntryPoints& Functions();
  // A program's start: the process begins unbound (tests run many programs in one process).
  static void ForgetBinding();
};
