// The manager of MusicMatch: '"Title" by Artist - player' in its window title.
#pragma once

#include "speaker/MediaAccess/WindowTitleManager.h"

class CMusicMatchPlayerManager : public WindowTitleManager {
 public:
  CMusicMatchPlayerManager() : WindowTitleManager({u"CMusicMatchPlayerManager", 3, u"YMPFrame", u""}) {}

 protected:
  void ParseTitle(CString text, CString& artist, CString& title) override;
};
