// The manager of Sonique.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class CSoniquePlayerManager : public WindowPlayerManager {
 public:
  CSoniquePlayerManager() : WindowPlayerManager({u"CSoniquePlayerManager", 5, u"Sonique Window Class", u""}) {}
};
