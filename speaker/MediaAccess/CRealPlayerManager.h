// The manager of RealPlayer: "prefix: artist - title" in its window title.
#pragma once

#include "speaker/MediaAccess/WindowTitleManager.h"

class CRealPlayerManager : public WindowTitleManager {
 public:
  CRealPlayerManager() : WindowTitleManager({u"CRealPlayerManager", 4, u"GeminiWindowClass", u""}) {}

  // Asks every running "realplay.exe" to close, as a task kill without force does: WM_CLOSE
  // posted to each of its top-level windows. 0 whether or not one runs.
  int ClosePlayer() override;

 protected:
  void ParseTitle(CString text, CString& artist, CString& title) override;
};
