// The manager of Sonique: "file.mp3 - sonique", or a file name followed by "artist / title".
#pragma once

#include "speaker/MediaAccess/WindowTitleManager.h"

class CSoniquePlayerManager : public WindowTitleManager {
 public:
  CSoniquePlayerManager() : WindowTitleManager({u"CSoniquePlayerManager", 5, u"Sonique Window Class", u""}) {}

 protected:
  void ParseTitle(CString text, CString& artist, CString& title) override;
};
