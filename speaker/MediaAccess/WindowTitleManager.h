// A manager of a player that shows what it plays only in its main window's title: each update
// reads that text and the player's own rule turns it into artist and title.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class WindowTitleManager : public WindowPlayerManager {
 public:
  using WindowPlayerManager::WindowPlayerManager;

  // Stores the title and artist read from the window, empties the album; 1.
  int Update(TrackInfo* info) final;

 protected:
  // Artist and title arrive empty; a rule that finds nothing leaves them so.
  virtual void ParseTitle(CString text, CString& artist, CString& title) = 0;
};
