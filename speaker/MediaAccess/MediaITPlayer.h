// The manager of iTunes. Whether the installed iTunes serves automation is decided once, from its
// program file's version (above 4.4); without that the manager knows the player by its window
// and reads the track from the window's title.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

// 1 after iTunes announced that it is about to ask its user to quit.
extern int g_bITunesQuitRequested;

class CITunesPlayerManager : public WindowPlayerManager {
 public:
  // Reads g_bVista, which start-up sets before the dialog exists.
  CITunesPlayerManager();

  int Connect() override;
  void Disconnect() override;
  int Update(TrackInfo* info) override;
  int GetQuitRequested() override;
  void SetQuitRequested(int requested) override;
  CString GetInstallDir() override;
  CString GetExeName() override;

  bool ComSupported() const { return comSupported_ != 0; }

 private:
  int comSupported_ = 0;
};
