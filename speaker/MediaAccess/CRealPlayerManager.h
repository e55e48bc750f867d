// The manager of RealPlayer.
#pragma once

#include "speaker/MediaAccess/WindowPlayerManager.h"

class CRealPlayerManager : public WindowPlayerManager {
 public:
  CRealPlayerManager() : WindowPlayerManager({u"CRealPlayerManager", 4, u"GeminiWindowClass", u""}) {}
};
