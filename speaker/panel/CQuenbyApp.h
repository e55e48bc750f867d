// The control program's application object: its start decides whether this process is the
// only instance, records what it learns of the system in the panel's process-wide values, and
// runs the panel modally; the framework's own message loop never runs.
#pragma once

#include "afx/CWinApp.h"
#include "win/version.h"

class CQuenbyApp : public CWinApp {
 public:
  // Always FALSE: the panel has run and ended inside it.
  BOOL InitInstance() override;
  int ExitInstance() override;

  // Sent by a second instance to the running panel: show it.
  static constexpr UINT kRestorePanel = 0x44D;

 private:
  // Whether this start runs the panel; false for a second instance or for "Close".
  bool ClaimSingleInstance(bool close);
  void DetectMediaCenter();
  void ReadScreen();

  OSVERSIONINFOW m_osVersion{};
  HANDLE m_hMutex = nullptr;
};
