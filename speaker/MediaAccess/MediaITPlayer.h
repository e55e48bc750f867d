// The manager of iTunes.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class CITunesPlayerManager : public WindowPlayerManager {
 public:
  CITunesPlayerManager() : WindowPlayerManager({u"CITunesPlayerManager", 1, u"iTunes", u"iTunes"}) {}
};
