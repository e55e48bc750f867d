// The manager of Sonique 2.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class CSonique2PlayerManager : public WindowPlayerManager {
 public:
  CSonique2PlayerManager() : WindowPlayerManager({u"CSonique2PlayerManager", 6, u"Scarab WindowClass", u""}) {}
};
