// The manager of Windows Media Player.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class CWindowsMediaPlayerManager : public WindowPlayerManager {
 public:
  CWindowsMediaPlayerManager() : WindowPlayerManager({u"CWindowsMediaPlayerManager", 2, u"WMPlayerApp", u"Windows Media Player"}) {}
};
