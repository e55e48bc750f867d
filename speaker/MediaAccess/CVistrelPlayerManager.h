// The manager of Vistrel.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class CVistrelPlayerManager : public WindowPlayerManager {
 public:
  CVistrelPlayerManager() : WindowPlayerManager({u"CVistrelPlayerManager", 7, u"Vistrel Zorve GDI Class", u""}) {}
};
