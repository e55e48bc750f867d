// The manager of Winamp.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class CWinAmpManager : public WindowPlayerManager {
 public:
  CWinAmpManager() : WindowPlayerManager({u"CWinAmpManager", 0, u"Winamp v1.x", u"", u"Disconnecting"}) {}
};
