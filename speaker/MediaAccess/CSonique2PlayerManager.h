// The manager of Sonique 2: "prefix: artist / title" in its window title.
#pragma once

#include "speaker/MediaAccess/WindowTitleManager.h"

class CSonique2PlayerManager : public WindowTitleManager {
 public:
  CSonique2PlayerManager() : WindowTitleManager({u"CSonique2PlayerManager", 6, u"Scarab WindowClass", u""}) {}

 protected:
  void ParseTitle(CString text, CString& artist, CString& title) override;
};
