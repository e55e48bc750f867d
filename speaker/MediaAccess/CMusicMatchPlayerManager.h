// The manager of MusicMatch.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class CMusicMatchPlayerManager : public WindowPlayerManager {
 public:
  CMusicMatchPlayerManager() : WindowPlayerManager({u"CMusicMatchPlayerManager", 3, u"YMPFrame", u""}) {}
};
