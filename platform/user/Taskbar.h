// The task bar's buttons as a person sees them: one for each shown top-level window that is
// either unowned (and no tool window) or asks for a button with WS_EX_APPWINDOW.
#pragma once

#include <vector>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

class Taskbar : public Machine::Component {
 public:
  // Test control: the windows with a button, from the top of the Z order down.
  std::vector<HWND> Buttons() const;
};

}  // namespace platform
